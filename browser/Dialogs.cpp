#include "browser/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::StandardButton showBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, QString text,
                                    QMessageBox::StandardButtons buttons) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(icon, title, text, buttons, owner);
    box.setTextFormat(Qt::PlainText);
    // A question is answered Yes only by choosing "예": Enter and Escape both answer "아니오", so
    // that a key pressed by a slip never deletes or overwrites anything.
    if (buttons.testFlag(QMessageBox::Yes) && buttons.testFlag(QMessageBox::No)) {
        box.button(QMessageBox::Yes)->setText(QStringLiteral("예"));
        box.button(QMessageBox::No)->setText(QStringLiteral("아니오"));
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void DesktopDialogs::information(QWidget* owner, const QString& title, const QString& text) {
    showBox(owner, QMessageBox::Information, title, text, QMessageBox::Ok);
}

void DesktopDialogs::critical(QWidget* owner, const QString& title, const QString& text) {
    showBox(owner, QMessageBox::Critical, title, text, QMessageBox::Ok);
}

bool DesktopDialogs::question(QWidget* owner, const QString& title, const QString& text) {
    return showBox(owner, QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool DesktopDialogs::confirm(QWidget* owner, const QString& title, const QString& text) {
    return showBox(owner, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

QString DesktopDialogs::openFile(QWidget* owner, const QString& title, const QString& folder, const QString& filter) {
    // Qt's own dialog matches the filter's patterns without regard to case on every desktop, so a
    // record file named in capitals (".GBO") is offered like one in small letters.
    QFileDialog dialog(owner, title, folder, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString DesktopDialogs::chooseFolder(QWidget* owner, const QString& title, const QString& folder) {
    // Folders of the file system only.
    QFileDialog dialog(owner, title, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList folders = dialog.selectedFiles();
    return folders.isEmpty() ? QString() : folders.first();
}

QString DesktopDialogs::saveFile(QWidget* owner, const QString& title, const QString& proposed, const QString& filter) {
    QFileDialog dialog(owner, title, proposed, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}
