/*
 * Implements each user request with the standard Qt forms: both file dialogs go through one
 * helper, the save prompt and warnings are message boxes, modal dialogs run through exec, programs
 * start detached through QProcess and addresses open through QDesktopServices. Every function
 * hands back what Qt returns, turning cancellation into an empty path or SaveChoice::Cancel.
 */
#include "UserInteraction.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace vorn::ide {

namespace {

// The first filter, .vn files, is the one the dialog shows first.
const QString kFileFilter = QStringLiteral("Vorn file(*.vn);;Vorn server page(*.vsp);;All files(*.*)");

QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& startFolder) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // Opening accepts only an existing file; saving accepts any name, and "vn" is appended when
    // the typed name has no suffix.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(kFileFilter);
    dialog.setDefaultSuffix(QStringLiteral("vn"));
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
    // Cancel, or an accepted dialog with no selection, gives an empty path; otherwise only the
    // first selected file is used.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

QString QtInteraction::openFileName(QWidget* parent, const QString& startFolder) {
    return runFileDialog(parent, QFileDialog::AcceptOpen, startFolder);
}

QString QtInteraction::saveFileName(QWidget* parent) {
    return runFileDialog(parent, QFileDialog::AcceptSave, QString());
}

SaveChoice QtInteraction::askToSave(QWidget* parent) {
    // Escape and the close box answer Cancel.
    switch (QMessageBox::question(parent, QStringLiteral("Vorn"),
                                  QStringLiteral("The file was modified, Do you want to save it?"),
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    // Save is the default button, so Enter answers Save; every answer other than Save and Discard
    // becomes Cancel.
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

void QtInteraction::warn(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QStringLiteral("Vorn"), text);
}

int QtInteraction::runDialog(QDialog& dialog) {
    return dialog.exec();
}

bool QtInteraction::startDetached(const QString& program, const QStringList& arguments, const QString& folder) {
    // folder becomes the working directory; true only when the program was started.
    return QProcess::startDetached(program, arguments, folder);
}

bool QtInteraction::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace vorn::ide
