// The calculator's start-up: Main creates the window and shows it; the program
// runs while it is open.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "frm_main.h"
#include "large_pages.h"
#include "qt_runtime.h"

namespace {

// A file the program ships, found from the program's own folder by the
// install layout fixed when it was built (so any prefix works; the build
// tree holds the same layout).
QString shippedFile(const char* installedFromProgram) {
    const QString programDir = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    return QDir::cleanPath(programDir + QLatin1Char('/') + QString::fromUtf8(installedFromProgram));
}

// vantorel --paths: prints where the help file and the desktop icon are, for checking
// an installation; exits 0 when both are there.
int printPaths(const QString& helpFile, const QString& icon) {
    bool found = true;
    for (const auto& [label, path] : {std::pair{"help-file", helpFile}, std::pair{"icon", icon}}) {
        const bool exists = QFileInfo(path).isFile();
        found = found && exists;
        std::printf("%s: %s (%s)\n", label, qPrintable(path), exists ? "found" : "missing");
    }
    return found ? 0 : 1;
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

QString helpFilePath() { return shippedFile(VANTOREL_HELP_FILE_FROM_PROGRAM); }

namespace {

constexpr const char* kUsage = "Usage: vantorel [--help] [--version] [--paths] [Qt options, such as -style NAME]\n";

// The options Qt's application object takes for itself (one leading dash or
// two), and whether each takes a value.
struct QtOption {
    const char* name;
    bool value;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"style", true},
    {"stylesheet", true}, {"session", true}, {"display", true}, {"name", true}, {"title", true},
    {"geometry", true}, {"reverse", false}, {"widgetcount", false}, {"sync", false},
    {"nograb", false}, {"dograb", false}, {"qmljsdebugger", true},
};

// Whether every argument is one of Qt's options (with its value, given as the
// next argument or after "=").
bool onlyQtOptions(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        std::string_view argument = argv[k];
        if (argument.size() < 2 || argument[0] != '-')
            return false;
        argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
        const size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const QtOption* found = nullptr;
        for (const QtOption& option : kQtOptions) {
            if (name == option.name)
                found = &option;
        }
        if (!found)
            return false;
        if (found->value && equals == std::string_view::npos && ++k >= argc)
            return false;  // its value is missing
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The command line is answered before anything needs a display.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        std::puts("\nA desktop calculator that adds, subtracts, multiplies, divides and raises to powers\n"
                  "non-negative decimal numbers of any length, exactly.\n\n"
                  "  --help      show this help and exit\n"
                  "  --version   show the version and exit\n"
                  "  --paths     show where the help file and the icon are, and exit\n\n"
                  "vantorel-calc runs the same commands from a script; see vantorel-calc --help.");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("vantorel %s\n", VANTOREL_VERSION);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--paths") == 0) {
        const QCoreApplication app(argc, argv);  // no display needed
        return printPaths(helpFilePath(), shippedFile(VANTOREL_ICON_FROM_PROGRAM));
    }
    if (!onlyQtOptions(argc, argv)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    vantorel::runtime::preferLargePages(argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTOREL_VERSION));

    vantorel::runtime::Application info;
    info.major = VANTOREL_VERSION_MAJOR;
    info.minor = VANTOREL_VERSION_MINOR;
    info.revision = VANTOREL_VERSION_PATCH;
    info.helpFile = helpFilePath().toStdString();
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
