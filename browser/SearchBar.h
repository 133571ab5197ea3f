#pragma once
// The search over the list: a text box for words (found in titles, keywords, memos and nicknames;
// a player's id or nickname finds that player's records; "key:value" words set filters, as the
// command line's search takes them), a panel of filters that can be shown (opponent, result, go
// calls, money, events, a range of days or all days) and, while a search is listed, its count
// ("312개 중 27개") with the way back to the day's list.

#include "browser/stats/RecordQuery.h"

#include <QWidget>

#include <map>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

class SearchBar : public QWidget {
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);

    // The query the fields make: the text box's words, then the panel's filters (which hold
    // whatever the panel shows, shown or not). `error` receives a word of the text box not
    // understood.
    RecordQuery query(QString* error = nullptr) const;
    // The count line of a listed search ("312개 중 27개"); hidden when `text` is empty.
    void showCount(const QString& text);
    // The events a button of the panel asks for: of the hand (either player), or of the side
    // shown (a doubling suffered).
    struct EventBox {
        QAbstractButton* box;
        uint32_t bit;
        bool side;
    };
    const std::vector<EventBox>& eventBoxes() const { return events_; }
    QAbstractButton* eventBox(uint32_t bit) const;

    QLineEdit* textBox() const { return text_; }
    QToolButton* filterButton() const { return filters_; }
    QWidget* filterPanel() const { return panel_; }
    QLineEdit* opponentBox() const { return opponent_; }
    QComboBox* resultBox() const { return result_; }
    QSpinBox* goMinBox() const { return goMin_; }
    QSpinBox* goMaxBox() const { return goMax_; }
    QLineEdit* moneyMinBox() const { return moneyMin_; }
    QLineEdit* moneyMaxBox() const { return moneyMax_; }
    QCheckBox* allDaysBox() const { return allDays_; }
    QDateEdit* fromBox() const { return from_; }
    QDateEdit* toBox() const { return to_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* endButton() const { return end_; }
    QLabel* countLine() const { return count_; }

signals:
    // "찾기", or Enter in a box.
    void searchRequested();
    // "목록으로": back to the day's list.
    void searchEnded();
    // The panel or the count line shown or hidden: the bar's height changed.
    void heightChanged();

private:
    QLineEdit* text_ = nullptr;
    QToolButton* filters_ = nullptr; // "필터": the panel shown or hidden
    QWidget* panel_ = nullptr;
    QLineEdit* opponent_ = nullptr;
    QComboBox* result_ = nullptr; // 전체, 승, 패, 무
    QSpinBox *goMin_ = nullptr, *goMax_ = nullptr;
    QLineEdit *moneyMin_ = nullptr, *moneyMax_ = nullptr;
    std::vector<EventBox> events_;
    QCheckBox* allDays_ = nullptr; // "모든 날"
    QDateEdit *from_ = nullptr, *to_ = nullptr;
    QPushButton* search_ = nullptr; // "찾기"
    QWidget* status_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* end_ = nullptr; // "목록으로"
};
