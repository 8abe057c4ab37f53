// The modal "About Vorn IDE" dialog, and the application icon it shows.
#pragma once

#include <QDialog>
#include <QIcon>

namespace vorn::ide {

QIcon applicationIcon();

class AboutDialog : public QDialog {
    Q_OBJECT

  public:
    explicit AboutDialog(QWidget* parent);
};

} // namespace vorn::ide
