// VornIDE: the editor for Vorn scripts (.vn) and server pages (.vsp). The
// first command-line argument, when given, is the file to open.
#include "MainWindow.h"

#include <QApplication>
#include <QStandardPaths>

#include <memory>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VornIDE"));
    QApplication::setApplicationVersion(QStringLiteral(VORN_IDE_VERSION));

    vorn::ide::WindowSetup setup;
    setup.settingsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Vorn");
    setup.programFolder = QApplication::applicationDirPath();
    QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        setup.fileArgument = arguments.at(1);

    vorn::ide::MainWindow window(setup, std::make_unique<vorn::ide::QtInteraction>());
    window.show();
    return QApplication::exec();
}
