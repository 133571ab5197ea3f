#pragma once
// The record info panel (393 x 465 over the board): the two players with a shaking
// "VS" between them, the record's title and keywords, the players' summary lines and the game
// time, the owner's memo and homepage, the export folder and the record's buttons. One operation
// fills it from a record in one of three modes: the user's own record, another player's, an
// online record. To the record commands it is the record shown (ShownRecord).

#include "browser/RecordSelection.h"
#include "records/GameRecord.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

enum class InfoMode { Own, Other, Online };

class InfoPanel : public QWidget, public ShownRecord {
    Q_OBJECT
public:
    static constexpr int Width = 393, Height = 465;
    // Where the "VS" label stands on even and odd ticks of its timer.
    static constexpr int VsLeftEven = 174, VsLeftOdd = 178;
    // The "VS" timer: fast while the panel is shown, slow while it is hidden.
    static constexpr int VsShownMs = 200, VsHiddenMs = 1000;

    // The record's buttons.
    enum Button { Close = 0, Delete = 1, Export = 3, SaveMemo = 4, ChooseFolder = 5, SaveHomepage = 6, Save = 8, Start = 9 };

    explicit InfoPanel(QWidget* parent = nullptr);
    ~InfoPanel() override;

    // Fills the panel from a record; its visibility and its buttons stay as they are.
    void ShowRecordInfo(const GameRecord& record, InfoMode mode);
    // The export folder box.
    void setExportFolder(const QString& folder) override;
    QString exportFolder() const;
    // Where the record shown came from, with the buttons that go with it: a row of the record
    // list (its record number; "기보저장" disabled, "내보내기" and "기보삭제" enabled) or a record
    // file or an online record (nullopt; the other way round).
    void setSource(std::optional<qint64> listRow);
    // The record number of the list row shown; nullopt for a record from elsewhere.
    std::optional<qint64> listRow() const override { return listRow_; }
    // The memo box (lines ended by "\r\n") and the homepage box as the user left them.
    QString memoText() const override;
    QString homepageText() const override;
    // A rebuilt record list forgets whose record the panel shows (the memo and homepage commands
    // then ask for a row first).
    void clearForeignMark() { foreign_ = false; }
    // A day without records empties the title, keywords and summary texts.
    void clearInfoText();

    InfoMode mode() const { return mode_; }
    // True while another player's or an online record is shown: its memo and homepage are not the
    // user's to save.
    bool foreignRecordShown() const override { return foreign_; }
    // Hidden, when shown.
    void dismiss() override;
    // The fill of the outer frame, which marks the mode.
    QColor frameColour() const { return frame_; }
    // The title and keywords as one text ("\r\n" between them).
    QString infoText() const;
    QPushButton* button(Button b) const;

    // The panel lies on the board and grows with it: with 2 its pictures are the double-size ones
    // (the board shown larger than 1.25 times), with 1 those of their own size.
    void setPictureScale(int scale);
    int pictureScale() const { return pictureScale_; }

    // A tick of the "VS" timer; the label shakes by 4 pixels.
    void vsTick();
    int vsCounter() const { return vsCounter_; }
    QTimer* vsTimer() { return &vsTimer_; }
    QLabel* vsLabel() const { return vs_; }

signals:
    void closeClicked();        // "창닫기"
    void startClicked();        // "기보시작"
    void saveClicked();         // "기보저장"
    void exportClicked();       // "내보내기"
    void deleteClicked();       // "기보삭제"
    void saveMemoClicked();     // " 메 모   저 장"
    void saveHomepageClicked(); // "내홈피주소입력"
    void chooseFolderClicked(); // "설정"
    // A click on the homepage box while it is read-only (another's or an online record).
    void homepageBoxClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    // The panel takes every click on it, so that none reaches the board beneath.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QColor frame_ = QColor(255, 255, 0);
    InfoMode mode_ = InfoMode::Own;
    bool foreign_ = false;
    std::optional<qint64> listRow_;
    int vsCounter_ = 0;
    int pictureScale_ = 1;
    const char* modePicture_ = nullptr;
    QTimer vsTimer_;
    QLabel* players_[2] = {};  // the two players' pictures
    QLabel* vs_ = nullptr;     // "VS" between them
    QLabel* state_ = nullptr;  // the mode picture under "VS"
    QLabel* ids_[2] = {};      // the players' game ids
    QGroupBox* content_ = nullptr; // the frame "[게임내용]"
    QPlainTextEdit* game_ = nullptr; // title and keywords, read-only
    QLabel* info_ = nullptr;   // the same text, hidden: what infoText() reads
    QLabel* summary_ = nullptr; // the players' summary lines and the game time
    QPlainTextEdit* memo_ = nullptr;
    QLineEdit* homepage_ = nullptr;
    QLineEdit* folder_ = nullptr;    // the export folder, read-only
    QPushButton* buttons_[10] = {};
};
