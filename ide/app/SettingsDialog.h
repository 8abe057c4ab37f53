// The modal "Settings" dialog: colour theme and font size. OK writes both to
// the settings file; Cancel changes nothing.
#pragma once

#include "core/SettingsStore.h"

#include <QDialog>

class QComboBox;
class QRadioButton;

namespace vorn::ide {

class SettingsDialog : public QDialog {
    Q_OBJECT

  public:
    SettingsDialog(const SettingsStore& store, QWidget* parent);

    QRadioButton* classicButton() const { return classic_; }
    QRadioButton* darkButton() const { return dark_; }
    QComboBox* fontSizeList() const { return fontSizes_; }

    void accept() override;

  private:
    const SettingsStore& store_;
    QRadioButton* classic_;
    QRadioButton* dark_;
    QComboBox* fontSizes_;
};

} // namespace vorn::ide
