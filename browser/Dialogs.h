#pragma once
// What the viewer asks of the desktop through modal dialogs: message boxes, the open-file
// dialog and the folder picker. The window and the start-up talk to this small interface only, so that tests can answer
// it; the desktop one opens QMessageBox and QFileDialog as Qt opens them.

#include <QString>

class QWidget;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Texts may hold "\r\n" line breaks; the boxes show them as line breaks.
    virtual void information(QWidget* owner, const QString& title, const QString& text) = 0;
    virtual void critical(QWidget* owner, const QString& title, const QString& text) = 0;
    // Information icon with Yes and No ("예", "아니오"; "아니오" is the default button and Escape
    // answers it too); true only for Yes.
    virtual bool question(QWidget* owner, const QString& title, const QString& text) = 0;
    // Question icon with Yes and No, the same buttons; true only for Yes.
    virtual bool confirm(QWidget* owner, const QString& title, const QString& text) = 0;
    // An existing file chosen by the user, its full path; empty when the user cancels.
    virtual QString openFile(QWidget* owner, const QString& title, const QString& folder, const QString& filter) = 0;
    // An existing folder chosen by the user, its full path; empty when the user cancels.
    virtual QString chooseFolder(QWidget* owner, const QString& title, const QString& folder) = 0;
    // A file to write, proposed as `proposed` (a full path); empty when the user cancels.
    virtual QString saveFile(QWidget* owner, const QString& title, const QString& proposed, const QString& filter) = 0;
};

class DesktopDialogs final : public Dialogs {
public:
    void information(QWidget* owner, const QString& title, const QString& text) override;
    void critical(QWidget* owner, const QString& title, const QString& text) override;
    bool question(QWidget* owner, const QString& title, const QString& text) override;
    bool confirm(QWidget* owner, const QString& title, const QString& text) override;
    QString openFile(QWidget* owner, const QString& title, const QString& folder, const QString& filter) override;
    QString chooseFolder(QWidget* owner, const QString& title, const QString& folder) override;
    QString saveFile(QWidget* owner, const QString& title, const QString& proposed, const QString& filter) override;
};
