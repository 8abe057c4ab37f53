// Everything the main window asks of the user or the desktop: file dialogs,
// message boxes, modal dialogs, starting programs and opening addresses. The
// program uses the Qt forms; tests put in answers of their own.
#pragma once

#include "core/UnsavedChanges.h"

#include <QString>
#include <QStringList>

class QDialog;
class QUrl;
class QWidget;

namespace vorn::ide {

class UserInteraction {
  public:
    virtual ~UserInteraction() = default;

    // The chosen path, or an empty text when the dialog was cancelled.
    // startFolder empty: wherever the system places the dialog.
    virtual QString openFileName(QWidget* parent, const QString& startFolder) = 0;
    virtual QString saveFileName(QWidget* parent) = 0;
    // "The file was modified, ...": Save, Discard or Cancel.
    virtual SaveChoice askToSave(QWidget* parent) = 0;
    virtual void warn(QWidget* parent, const QString& text) = 0;
    // Runs a modal dialog; its result code.
    virtual int runDialog(QDialog& dialog) = 0;
    virtual bool startDetached(const QString& program, const QStringList& arguments, const QString& folder) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
};

class QtInteraction : public UserInteraction {
  public:
    QString openFileName(QWidget* parent, const QString& startFolder) override;
    QString saveFileName(QWidget* parent) override;
    SaveChoice askToSave(QWidget* parent) override;
    void warn(QWidget* parent, const QString& text) override;
    int runDialog(QDialog& dialog) override;
    bool startDetached(const QString& program, const QStringList& arguments, const QString& folder) override;
    bool openUrl(const QUrl& url) override;
};

} // namespace vorn::ide
