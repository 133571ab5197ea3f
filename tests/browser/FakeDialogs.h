#pragma once
// Dialogs answered by the test: every message box is noted and answered at once (`yes` answers
// both kinds of Yes/No box), the open-file dialog gives the path the test put in `fileToOpen` and
// the folder picker the one in `folderToChoose` (empty: the user cancels).

#include "browser/Dialogs.h"

#include <QList>
#include <QStringList>

struct FakeDialogs final : Dialogs {
    struct Box {
        QString kind, title, text;
    };
    struct OpenFile {
        QString title, folder, filter;
    };
    QList<Box> boxes;
    QList<OpenFile> openFiles;
    QList<OpenFile> chooseFolders; // the filter stays empty
    QString fileToOpen;
    QString folderToChoose;
    QString fileToSave; // empty: the user cancels
    QList<OpenFile> saveFiles; // the proposed path in `folder`
    bool yes = true;

    void information(QWidget*, const QString& title, const QString& text) override {
        boxes.append({QStringLiteral("information"), title, text});
    }
    void critical(QWidget*, const QString& title, const QString& text) override {
        boxes.append({QStringLiteral("critical"), title, text});
    }
    bool question(QWidget*, const QString& title, const QString& text) override {
        boxes.append({QStringLiteral("question"), title, text});
        return yes;
    }
    bool confirm(QWidget*, const QString& title, const QString& text) override {
        boxes.append({QStringLiteral("confirm"), title, text});
        return yes;
    }
    QString chooseFolder(QWidget*, const QString& title, const QString& folder) override {
        chooseFolders.append({title, folder, QString()});
        return folderToChoose;
    }
    QString saveFile(QWidget*, const QString& title, const QString& proposed, const QString& filter) override {
        saveFiles.append({title, proposed, filter});
        return fileToSave;
    }
    QString openFile(QWidget*, const QString& title, const QString& folder, const QString& filter) override {
        openFiles.append({title, folder, filter});
        return fileToOpen;
    }
};
