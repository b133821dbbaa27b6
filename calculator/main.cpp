// The calculator's start-up: Main creates the window and shows it; the program
// runs while it is open.
#include <QApplication>
#include <QDir>

#include <cstdlib>

#include "calculator/frm_main.h"
#include "runtime/qt_runtime.h"

namespace {

// The help file: the source tree's while the program runs from the build
// tree, the installed one otherwise. Both paths are fixed when it is built.
std::string helpFilePath() {
    const QString programDir = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    const QString buildDir = QDir(QStringLiteral(VANTOREL_BUILD_DIR)).canonicalPath();
    const bool inBuildTree = !buildDir.isEmpty() && (programDir == buildDir || programDir.startsWith(buildDir + '/'));
    return inBuildTree ? VANTOREL_HELP_FILE_SOURCE : VANTOREL_HELP_FILE_INSTALLED;
}

// The one calculator window of the run.
vantorel::frmMain* mainWindow = nullptr;

void Main(vantorel::runtime::QtRuntime& rt) {
    mainWindow = new vantorel::frmMain(rt);
    mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    rt.setParentWindow(mainWindow);
    mainWindow->Show();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTOREL_VERSION));

    vantorel::runtime::Application info;
    info.major = VANTOREL_VERSION_MAJOR;
    info.minor = VANTOREL_VERSION_MINOR;
    info.revision = VANTOREL_VERSION_PATCH;
    info.helpFile = helpFilePath();
    vantorel::runtime::QtRuntime rt(info);
    Main(rt);
    const int status = app.exec();
    // The window is closed and its placement saved. A calculation still
    // running has no one to show its result to: end the program without
    // waiting for it.
    if (mainWindow->commandRunning())
        std::_Exit(status);
    delete mainWindow;
    return status;
}
