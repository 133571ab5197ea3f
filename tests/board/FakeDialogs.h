#pragma once
// Dialogs answered by the test: every message box is noted and answered at once, the open-file
// dialog gives the path the test put in `fileToOpen` (empty: the user cancels).

#include "board/Dialogs.h"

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
    QString fileToOpen;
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
    QString openFile(QWidget*, const QString& title, const QString& folder, const QString& filter) override {
        openFiles.append({title, folder, filter});
        return fileToOpen;
    }
};
