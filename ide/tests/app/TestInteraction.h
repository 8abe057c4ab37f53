// Answers for the main window's questions, set by each test, and a record of
// what the window asked for.
#pragma once

#include "app/UserInteraction.h"

#include <QDialog>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace vorn::ide::test {

struct Answers {
    QStringList openNames;          // taken one per Open or Sample; empty: cancelled
    QStringList saveNames;          // taken one per Save as
    SaveChoice whenAsked = SaveChoice::Cancel; // the modified prompt's answer
    std::function<int(QDialog&)> dialogHandler = [](QDialog&) { return int(QDialog::Rejected); };
    bool startSucceeds = true;

    int questions = 0;
    QStringList openStartFolders;
    QStringList warnings;
    QList<QStringList> started;     // program, arguments..., then the folder
    QList<QUrl> urls;
};

class TestInteraction : public UserInteraction {
  public:
    explicit TestInteraction(Answers& answers) : answers_(answers) {}

    QString openFileName(QWidget* parent, const QString& startFolder) override;
    QString saveFileName(QWidget* parent) override;
    SaveChoice askToSave(QWidget* parent) override;
    void warn(QWidget* parent, const QString& text) override;
    int runDialog(QDialog& dialog) override;
    bool startDetached(const QString& program, const QStringList& arguments, const QString& folder) override;
    bool openUrl(const QUrl& url) override;

  private:
    Answers& answers_;
};

} // namespace vorn::ide::test
