// The modeless "Find" dialog: the texts to find and to put in their place, the
// three buttons and the two options. Closing it only hides it.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vorn::ide {

class FindDialog : public QDialog {
    Q_OBJECT

  public:
    explicit FindDialog(QWidget* parent);

    QLineEdit* findEdit() const { return findEdit_; }
    QLineEdit* replaceEdit() const { return replaceEdit_; }
    QCheckBox* matchCase() const { return matchCase_; }
    QCheckBox* wholeWord() const { return wholeWord_; }
    QPushButton* findNextButton() const { return findNextButton_; }
    QPushButton* replaceButton() const { return replaceButton_; }
    QPushButton* replaceAllButton() const { return replaceAllButton_; }

    std::string findText() const;
    std::string replacementText() const;
    int flags() const;

  signals:
    void findNextRequested();
    void replaceRequested();
    void replaceAllRequested();

  private:
    QLineEdit* findEdit_;
    QLineEdit* replaceEdit_;
    QCheckBox* matchCase_;
    QCheckBox* wholeWord_;
    QPushButton* findNextButton_;
    QPushButton* replaceButton_;
    QPushButton* replaceAllButton_;
};

} // namespace vorn::ide
