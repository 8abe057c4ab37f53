/*
 * Plays the window's dialogs from the test's Answers. File dialogs take queued names in order and
 * give an empty name once the queue runs out. The save prompt answers whenAsked and counts itself,
 * and other dialogs go to dialogHandler. Warnings, started programs, URLs and the open dialog's
 * start folders are all recorded, the folders even when the answer is empty.
 */
#include "TestInteraction.h"

namespace vorn::ide::test {

QString TestInteraction::openFileName(QWidget*, const QString& startFolder) {
    answers_.openStartFolders << startFolder;
    return answers_.openNames.isEmpty() ? QString() : answers_.openNames.takeFirst();
}

QString TestInteraction::saveFileName(QWidget*) {
    return answers_.saveNames.isEmpty() ? QString() : answers_.saveNames.takeFirst();
}

SaveChoice TestInteraction::askToSave(QWidget*) {
    ++answers_.questions;
    return answers_.whenAsked;
}

void TestInteraction::warn(QWidget*, const QString& text) {
    answers_.warnings << text;
}

int TestInteraction::runDialog(QDialog& dialog) {
    return answers_.dialogHandler(dialog);
}

bool TestInteraction::startDetached(const QString& program, const QStringList& arguments, const QString& folder) {
    answers_.started << (QStringList{program} + arguments + QStringList{folder});
    return answers_.startSucceeds;
}

bool TestInteraction::openUrl(const QUrl& url) {
    answers_.urls << url;
    return true;
}

} // namespace vorn::ide::test
