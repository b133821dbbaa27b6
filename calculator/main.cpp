// The calculator's start-up: Main creates the window and shows it; the program
// runs while it is open.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frm_main.h"
#include "large_pages.h"
#include "qt_runtime.h"

#include <unistd.h>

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

// Which of the user's calculators running on this display this one is, from
// 0: the first free of a few lock files, held as long as the program runs (a
// lock left by a program that crashed is taken over). They live in the user's
// own runtime folder (XDG_RUNTIME_DIR, which Qt makes private where it is
// missing), where no other user can take or plant one.
int takeInstanceSlot(std::unique_ptr<QLockFile>& held) {
    constexpr int kSlots = 16;  // past that, the last place is shared
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return 0;
    QString display = qEnvironmentVariable("DISPLAY", qEnvironmentVariable("WAYLAND_DISPLAY"));
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (int slot = 0; slot < kSlots; ++slot) {
        auto lock = std::make_unique<QLockFile>(
            QDir(folder).filePath(QStringLiteral("vantorel-%1-%2.lock").arg(display).arg(slot)));
        lock->setStaleLockTime(0);  // stale only when its program is gone, however old
        if (lock->tryLock(0)) {
            held = std::move(lock);
            return slot;
        }
    }
    return kSlots - 1;
}

void Main(vantorel::runtime::QtRuntime& rt, int instance) {
    mainWindow = new vantorel::frmMain(rt);
    mainWindow->setInstance(instance);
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
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"style", true},
    {"stylesheet", true},      {"session", true},
    {"display", true},         {"name", true},
    {"title", true},           {"geometry", true},
    {"reverse", false},        {"widgetcount", false},
    {"sync", false},           {"nograb", false},
    {"dograb", false},         {"qmljsdebugger", true},
};

// The program's own options, which answer without a display.
enum class OwnOption { None, Help, Version, Paths };

OwnOption ownOption(std::string_view argument) {
    if (argument == "--help" || argument == "-h")
        return OwnOption::Help;
    if (argument == "--version")
        return OwnOption::Version;
    return argument == "--paths" ? OwnOption::Paths : OwnOption::None;
}

// The first argument that is neither the program's own option nor one of
// Qt's (with its value, given as the next argument or after "="), or nullptr
// when there is none; *missingValue tells an option whose value is missing
// from one that is unknown.
const char* firstForeignArgument(int argc, char** argv, bool* missingValue) {
    *missingValue = false;
    for (int k = 1; k < argc; ++k) {
        std::string_view argument = argv[k];
        if (ownOption(argument) != OwnOption::None)
            continue;
        if (argument.size() < 2 || argument[0] != '-')
            return argv[k];
        argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
        const size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const QtOption* found = nullptr;
        for (const QtOption& option : kQtOptions) {
            if (name == option.name)
                found = &option;
        }
        if (!found)
            return argv[k];
        if (found->value && equals == std::string_view::npos && ++k >= argc) {
            *missingValue = true;
            return argv[k - 1];
        }
    }
    return nullptr;
}

// The value the command line gives an option of Qt's ("-display :1",
// "--display=:1"), or nullptr.
const char* optionValue(int argc, char** argv, std::string_view wanted) {
    const char* value = nullptr;
    for (int k = 1; k < argc; ++k) {
        std::string_view argument = argv[k];
        if (argument.size() < 2 || argument[0] != '-')
            continue;
        argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
        if (argument == wanted && k + 1 < argc)
            value = argv[++k];
        else if (argument.starts_with(wanted) && argument.size() > wanted.size() && argument[wanted.size()] == '=')
            value = argument.data() + wanted.size() + 1;  // the rest of argv[k]
    }
    return value;
}

// Qt's messages while the application object connects to the display: kept
// back, and shown once it has connected. Without a display Qt ends the
// program with a fatal message and an abort; the program says in one line
// which display or platform failed and exits 1 instead.
std::vector<std::pair<QtMsgType, QString>> startupMessages;
QtMessageHandler qtHandler = nullptr;
// What the command line asks for: -display and -platform, or nullptr.
const char* displayAsked = nullptr;
const char* platformAsked = nullptr;

void replayStartupMessages() {
    for (const auto& [type, message] : startupMessages) {
        const QMessageLogger log;
        if (type == QtDebugMsg)
            log.debug("%s", qPrintable(message));
        else if (type == QtInfoMsg)
            log.info("%s", qPrintable(message));
        else if (type == QtWarningMsg)
            log.warning("%s", qPrintable(message));
        else
            log.critical("%s", qPrintable(message));
    }
    startupMessages.clear();
}

bool keptMessageSays(const QString& words) {
    return std::any_of(startupMessages.begin(), startupMessages.end(),
                       [&](const auto& kept) { return kept.second.contains(words); });
}

const char* setVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Why the program cannot start, in one line: the platform asked for that Qt
// has no plugin for, the X display that refused, or the Wayland display (and
// whether Qt's Wayland plugin is there at all). Qt's own reasons are worth
// adding unless an X display is simply not there.
struct StartupFault {
    std::string line;
    bool withReasons = true;
};

StartupFault startupFault() {
    const char* platform = platformAsked ? platformAsked : setVariable("QT_QPA_PLATFORM");
    if (platform) {
        const std::string first(platform, std::strcspn(platform, ";:"));
        if (keptMessageSays(
                QStringLiteral("Could not find the Qt platform plugin \"%1\"").arg(QString::fromStdString(first))))
            return {"vantorel: Qt has no platform plugin '" + first + "'"};
    }
    if (const char* display = displayAsked ? displayAsked : setVariable("DISPLAY"))
        return {std::string("vantorel: cannot connect to the display ") + display,
                !keptMessageSays(QStringLiteral("could not connect to display"))};
    if (const char* wayland = setVariable("WAYLAND_DISPLAY")) {
        std::string line = std::string("vantorel: cannot connect to the Wayland display ") + wayland;
        const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
        if (platforms.entryList({QStringLiteral("libqwayland-*")}, QDir::Files).isEmpty())
            line += " (Qt's Wayland plugin is not installed: Debian's package qt6-wayland)";
        return {line};
    }
    return {"vantorel: cannot connect to a display (neither DISPLAY nor WAYLAND_DISPLAY is set)", false};
}

void startupMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        startupMessages.emplace_back(type, message);
        return;
    }
    const StartupFault fault = startupFault();
    std::fprintf(stderr, "%s\n", fault.line.c_str());
    if (fault.withReasons) {
        for (const auto& kept : startupMessages)
            std::fprintf(stderr, "  %s\n", qPrintable(kept.second));
        std::fprintf(stderr, "  %s\n", qPrintable(message));
    }
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    // The command line is answered before anything needs a display: an
    // argument nobody takes is named; else the first of the program's own
    // options is answered, whatever else is given.
    bool missingValue = false;
    if (const char* foreign = firstForeignArgument(argc, argv, &missingValue)) {
        const char* format = missingValue        ? "vantorel: option '%s' needs a value\n"
                             : foreign[0] == '-' ? "vantorel: unknown option '%s'\n"
                                                 : "vantorel: unexpected argument '%s' (the program opens no files)\n";
        std::fprintf(stderr, format, foreign);
        std::fputs("Try 'vantorel --help' for more information.\n", stderr);
        return 2;
    }
    OwnOption own = OwnOption::None;
    for (int k = 1; k < argc && own == OwnOption::None; ++k)
        own = ownOption(argv[k]);
    if (own == OwnOption::Help) {
        std::fputs(kUsage, stdout);
        std::puts("\nA desktop calculator that adds, subtracts, multiplies, divides and raises to powers\n"
                  "non-negative decimal numbers of any length, exactly.\n\n"
                  "  --help      show this help and exit\n"
                  "  --version   show the version and exit\n"
                  "  --paths     show where the help file and the icon are, and exit\n\n"
                  "vantorel-calc runs the same commands from a script; see vantorel-calc --help.");
        return 0;
    }
    if (own == OwnOption::Version) {
        std::printf("vantorel %s\n", VANTOREL_VERSION);
        return 0;
    }
    if (own == OwnOption::Paths) {
        int noArguments = 1;
        const QCoreApplication app(noArguments, argv);  // no display needed
        return printPaths(helpFilePath(), shippedFile(VANTOREL_ICON_FROM_PROGRAM));
    }
    displayAsked = optionValue(argc, argv, "display");
    platformAsked = optionValue(argc, argv, "platform");
    // The X11 instance name (WM_CLASS) is the program's, not its executable's
    // file name, unless the command line names another.
    std::vector<char*> arguments(argv, argv + argc);
    char nameOption[] = "-name";
    char programName[] = "vantorel";
    if (!optionValue(argc, argv, "name")) {
        arguments.push_back(nameOption);
        arguments.push_back(programName);
    }
    int argumentCount = int(arguments.size());
    arguments.push_back(nullptr);
    vantorel::runtime::preferLargePages(argv);
    vantorel::runtime::keepFreedMemory();  // given back after each command
    qtHandler = qInstallMessageHandler(startupMessage);
    QApplication app(argumentCount, arguments.data());
    qInstallMessageHandler(qtHandler);
    replayStartupMessages();
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vantorel"));  // the Wayland app_id, the menu entry
    QApplication::setApplicationVersion(QStringLiteral(VANTOREL_VERSION));

    vantorel::runtime::Application info;
    info.major = VANTOREL_VERSION_MAJOR;
    info.minor = VANTOREL_VERSION_MINOR;
    info.revision = VANTOREL_VERSION_PATCH;
    info.helpFile = helpFilePath().toStdString();
    vantorel::runtime::QtRuntime rt(info);
    std::unique_ptr<QLockFile> instanceLock;
    Main(rt, takeInstanceSlot(instanceLock));
    const int status = app.exec();
    // The window is closed and its placement saved. A calculation still
    // running has no one to show its result to: end the program without
    // waiting for it.
    if (mainWindow->commandRunning())
        std::_Exit(status);
    delete mainWindow;
    return status;
}
