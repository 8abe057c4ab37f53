/*
 * Builds the Settings dialog from the stored editor settings: a Theme group with Classic and Dark
 * buttons and a list of font sizes, each preselected from the store. accept writes the chosen size
 * as text and whether Dark is checked back to the store, then closes as accepted.
 */
#include "SettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorn::ide {

SettingsDialog::SettingsDialog(const SettingsStore& store, QWidget* parent)
    : QDialog(parent), store_(store), classic_(new QRadioButton(QStringLiteral("Classic"), this)),
      dark_(new QRadioButton(QStringLiteral("Dark"), this)), fontSizes_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Settings"));

    auto* themeBox = new QGroupBox(QStringLiteral("Theme"), this);
    auto* themeLayout = new QVBoxLayout(themeBox);
    themeLayout->addWidget(classic_);
    themeLayout->addWidget(dark_);

    // Font sizes 7 through 20, listed as text.
    for (int size = 7; size <= 20; ++size)
        fontSizes_->addItem(QString::number(size));
    // 12 is selected first, so a stored size outside the list (findText gives -1) leaves 12
    // showing.
    fontSizes_->setCurrentText(QStringLiteral("12"));
    EditorSettings settings = store_.readEditorSettings();
    int index = fontSizes_->findText(QString::number(settings.fontSize));
    if (index >= 0)
        fontSizes_->setCurrentIndex(index);
    (settings.theme != 0 ? dark_ : classic_)->setChecked(true);

    auto* sizeLayout = new QHBoxLayout;
    sizeLayout->addWidget(new QLabel(QStringLiteral("Font size:"), this));
    sizeLayout->addWidget(fontSizes_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(themeBox);
    layout->addLayout(sizeLayout);
    layout->addWidget(buttons);
}

void SettingsDialog::accept() {
    // currentIndex is below zero only when the list is empty; 12 is written then.
    QString size = fontSizes_->currentIndex() >= 0 ? fontSizes_->currentText() : QStringLiteral("12");
    // Written before QDialog::accept, so the store already holds the new values when exec returns
    // Accepted.
    store_.writeEditorSettings(size.toStdString(), dark_->isChecked());
    QDialog::accept();
}

} // namespace vorn::ide
