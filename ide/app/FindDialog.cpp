/*
 * Builds the Find dialog's widgets and lays them out as a grid of labelled text fields and two
 * options, with a column of buttons on the right. Each button click is re-emitted as one of the
 * dialog's own request signals. The main window answers those signals by reading the current texts
 * and options through the getters here.
 */
#include "FindDialog.h"

#include "core/Finder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorn::ide {

FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent), findEdit_(new QLineEdit(this)), replaceEdit_(new QLineEdit(this)),
      matchCase_(new QCheckBox(QStringLiteral("Match case"), this)),
      wholeWord_(new QCheckBox(QStringLiteral("Match whole word"), this)),
      findNextButton_(new QPushButton(QStringLiteral("Find Next"), this)),
      replaceButton_(new QPushButton(QStringLiteral("Replace"), this)),
      replaceAllButton_(new QPushButton(QStringLiteral("Replace All"), this)) {
    setWindowTitle(QStringLiteral("Find"));
    // Match case starts checked, so a search is case-sensitive unless the user clears it.
    matchCase_->setChecked(true);
    // As the default button, Find Next is the one pressed by Enter while a text field has focus.
    findNextButton_->setDefault(true);

    auto* grid = new QGridLayout(this);
    auto* findLabel = new QLabel(QStringLiteral("Find what:"), this);
    auto* replaceLabel = new QLabel(QStringLiteral("Replace with:"), this);
    findLabel->setBuddy(findEdit_);
    replaceLabel->setBuddy(replaceEdit_);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(findEdit_, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(replaceEdit_, 1, 1);
    grid->addWidget(matchCase_, 2, 0, 1, 2);
    grid->addWidget(wholeWord_, 3, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNextButton_);
    buttons->addWidget(replaceButton_);
    buttons->addWidget(replaceAllButton_);
    buttons->addStretch();
    // The button column spans all four rows of column 2, and the stretch under it keeps the
    // buttons at the top.
    grid->addLayout(buttons, 0, 2, 4, 1);

    connect(findNextButton_, &QPushButton::clicked, this, &FindDialog::findNextRequested);
    connect(replaceButton_, &QPushButton::clicked, this, &FindDialog::replaceRequested);
    connect(replaceAllButton_, &QPushButton::clicked, this, &FindDialog::replaceAllRequested);
}

// Both texts leave as UTF-8 through QString::toStdString.
std::string FindDialog::findText() const {
    return findEdit_->text().toStdString();
}

std::string FindDialog::replacementText() const {
    return replaceEdit_->text().toStdString();
}

// Packs the two options through searchFlags into the one int that the main window passes to every
// finder call.
int FindDialog::flags() const {
    return searchFlags(matchCase_->isChecked(), wholeWord_->isChecked());
}

} // namespace vorn::ide
