// Times the calculator's number fields on long numbers, beside a stock
// QPlainTextEdit of the same size and wrapping, in one run:
//
//   field_bench [digits...]       (default 100000 1000000 10000000)
//
// Our side is the real window's Field1: the text written as a command writes
// it, and the Edit menu's Copy and Paste. Each step is
// timed until the field has repainted. Copy and paste go through the system
// clipboard and another program (xclip) on the X11 platform; on another
// platform, or without xclip, those rows are left out. Memory is the growth
// of the peak resident size over the steps before it, per byte of the text
// (one byte a digit); idle is the processor time the window takes with a
// focused field and nothing to do, right after the last key and once the
// caret has stopped blinking.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "big_text_edit.h"
#include "frm_main.h"
#include "large_pages.h"
#include "window_support.h"
#include "qt_runtime.h"

namespace {

using vantorel::BigTextEdit;
using vantorel::bench::digits;
using vantorel::bench::spinUntil;

// A field of Field1's size (4095 x 495 twips at 96 DPI), as the stock control measured.
constexpr int kFieldWidth = 273;
constexpr int kFieldHeight = 33;

double elapsedMs(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// Peak resident size since the last reset, in bytes.
long long peakResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    }
    return 0;
}

long long resident() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, rss = 0;
    statm >> pages >> rss;
    return rss * 4096;
}

void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}


bool clipboardToolsAvailable() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty();
}


// Another program reads the clipboard; returns its time, or a negative one when
// it did not get all of `expected` characters in time.
double otherProgramReads(qsizetype expected, const std::function<void()>& copy) {
    QProcess reader;
    QElapsedTimer timer;
    timer.start();
    copy();
    reader.start(QStringLiteral("xclip"),
                 {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    const bool finished = spinUntil([&] { return reader.state() == QProcess::NotRunning; }, 30'000);
    const double ms = elapsedMs(timer);
    if (!finished)
        reader.kill();
    reader.waitForFinished();
    return finished && reader.readAllStandardOutput().size() == expected ? ms : -1;
}

// Another program (xclip) takes the clipboard with `text`; returns once it owns it.
void otherProgramOwns(const std::string& text) {
    QTemporaryFile file;
    file.open();
    file.write(text.data(), qint64(text.size()));
    file.flush();
    // xclip goes to the background once it owns the selection.
    QProcess::execute(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("xclip -selection clipboard -i < '%1' > /dev/null 2>&1").arg(file.fileName())});
}

// One control under test, as the steps reach it.
struct Subject {
    QWidget* field = nullptr;
    std::function<void(const std::string&)> show;  // writes a result as the commands do
    std::function<QScrollBar*()> scrollBar;
    std::function<qsizetype()> length;
    std::function<void(qsizetype)> placeCaret;
    std::function<void()> copy;
    std::function<void()> paste;
};

using Results = std::map<std::string, double>;  // step -> ms (or the row's own unit)

// Times one action until the field has repainted.
double timed(QWidget* field, const std::function<void()>& action) {
    QElapsedTimer timer;
    timer.start();
    action();
    QApplication::processEvents();
    field->repaint();
    return elapsedMs(timer);
}

Results runSteps(Subject& s, qsizetype n) {
    Results r;
    const std::string number = digits(n, 7);
    s.show("");
    QApplication::processEvents();
    s.field->setFocus();
    QApplication::processEvents();
    const long long before = resident();
    resetPeakResident();

    r["show a result"] = timed(s.field, [&] { s.show(number); });
    r["scroll to the middle"] = timed(s.field, [&] { s.scrollBar()->setValue(s.scrollBar()->maximum() / 2); });
    r["scroll to the end"] = timed(s.field, [&] { s.scrollBar()->setValue(s.scrollBar()->maximum()); });
    r["Ctrl+Home"] = timed(s.field, [&] { QTest::keyClick(s.field, Qt::Key_Home, Qt::ControlModifier); });
    r["Ctrl+End"] = timed(s.field, [&] { QTest::keyClick(s.field, Qt::Key_End, Qt::ControlModifier); });
    r["Page Up"] = timed(s.field, [&] { QTest::keyClick(s.field, Qt::Key_PageUp); });
    s.placeCaret(n / 2);
    r["type a digit in the middle"] = timed(s.field, [&] { QTest::keyClick(s.field, Qt::Key_5); });
    r["Backspace"] = timed(s.field, [&] { QTest::keyClick(s.field, Qt::Key_Backspace); });
    s.placeCaret(0);
    r["type a digit at the start"] = timed(s.field, [&] { QTest::keyClick(s.field, Qt::Key_5); });
    s.placeCaret(0);
    r["Delete"] = timed(s.field, [&] { QTest::keyClick(s.field, Qt::Key_Delete); });
    r["select all"] = timed(s.field, [&] { QTest::keyClick(s.field, Qt::Key_A, Qt::ControlModifier); });
    r["peak memory growth / text bytes"] = double(peakResident() - before) / double(n);
    if (clipboardToolsAvailable()) {
        r["copy, read by another program"] = otherProgramReads(n, s.copy);
        otherProgramOwns(digits(n, 11));
        QTest::keyClick(s.field, Qt::Key_A, Qt::ControlModifier);
        r["paste from another program"] = timed(s.field, s.paste);
        if (s.length() != n)
            r["paste from another program"] = -1;
    }
    if (clipboardToolsAvailable())
        r["the same, clipboard included"] = double(peakResident() - before) / double(n);

    const auto idleShare = [](int waitMs, int measureMs) {
        QEventLoop idle;
        QTimer::singleShot(waitMs, &idle, &QEventLoop::quit);
        idle.exec();
        const double start = processorSeconds();
        QTimer::singleShot(measureMs, &idle, &QEventLoop::quit);
        idle.exec();
        return (processorSeconds() - start) / (measureMs / 1000.0) * 100.0;
    };
    r["idle, first 2 s, % of a core"] = idleShare(0, 2000);
    r["idle, 11 to 13 s, % of a core"] = idleShare(9000, 2000);
    return r;
}

const std::vector<std::string> kRows = {
    "show a result",
    "scroll to the middle",
    "scroll to the end",
    "Ctrl+Home",
    "Ctrl+End",
    "Page Up",
    "type a digit in the middle",
    "Backspace",
    "type a digit at the start",
    "Delete",
    "select all",
    "peak memory growth / text bytes",
    "copy, read by another program",
    "paste from another program",
    "the same, clipboard included",
    "idle, first 2 s, % of a core",
    "idle, 11 to 13 s, % of a core",
};

std::string cell(double value, bool isTime) {
    char text[32];
    if (value < 0)
        return "did not arrive";
    std::snprintf(text, sizeof text, isTime ? "%.1f ms" : "%.2f", value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    vantorel::runtime::preferLargePages(argv);  // as the program runs
    QApplication app(argc, argv);
    std::vector<qsizetype> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::stoll(argv[i]));
    if (sizes.empty())
        sizes = {100'000, 1'000'000, 10'000'000};

    vantorel::runtime::Application info;
    vantorel::runtime::QtRuntime rt(info);
    vantorel::frmMain window(rt);
    window.Show();
    rt.setParentWindow(&window);
    auto* zahl1 = window.findChild<BigTextEdit*>(QStringLiteral("zahl1"));

    QWidget stockWindow;
    auto* stock = new QPlainTextEdit(&stockWindow);
    stock->setGeometry(8, 8, kFieldWidth, kFieldHeight);
    stock->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    stock->setWordWrapMode(QTextOption::WrapAnywhere);
    stock->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    stock->setTabChangesFocus(true);
    stockWindow.resize(kFieldWidth + 16, kFieldHeight + 16);

    Subject ours;
    ours.field = zahl1;
    // As a command writes a field.
    ours.show = [&](const std::string& text) { zahl1->setPlainText(QString::fromStdString(text)); };
    ours.scrollBar = [&] { return zahl1->verticalScrollBar(); };
    ours.length = [&] { return zahl1->toPlainText().size(); };
    ours.placeCaret = [&](qsizetype position) { zahl1->setSelection(position, position); };
    ours.copy = [&] { window.mnuEditCopy_Click(); };
    ours.paste = [&] { window.mnuEditPaste_Click(); };

    Subject theirs;
    theirs.field = stock;
    theirs.show = [&](const std::string& text) { stock->setPlainText(QString::fromStdString(text)); };
    theirs.scrollBar = [&] { return stock->verticalScrollBar(); };
    theirs.length = [&] { return stock->toPlainText().size(); };
    theirs.placeCaret = [&](qsizetype position) {
        QTextCursor cursor = stock->textCursor();
        cursor.setPosition(int(position));
        stock->setTextCursor(cursor);
    };
    theirs.copy = [&] { stock->copy(); };
    theirs.paste = [&] { stock->paste(); };

    std::printf("platform %s; each step timed until the field has repainted\n\n",
                qPrintable(QGuiApplication::platformName()));
    for (qsizetype n : sizes) {
        window.activateWindow();
        const Results a = runSteps(ours, n);
        ours.show("");
        stockWindow.show();
        stockWindow.activateWindow();
        const Results b = runSteps(theirs, n);
        theirs.show("");
        stockWindow.hide();

        std::printf("%lld digits\n", static_cast<long long>(n));
        std::printf("| %-31s | %14s | %16s | %8s |\n", "step", "Vantorel", "QPlainTextEdit", "ratio");
        std::printf("|%s|%s|%s|%s|\n", std::string(33, '-').c_str(), std::string(16, '-').c_str(),
                    std::string(18, '-').c_str(), std::string(10, '-').c_str());
        for (const std::string& row : kRows) {
            if (!a.count(row))
                continue;
            const bool isTime = row.find('%') == std::string::npos && row.find("memory") == std::string::npos &&
                                row.find("the same") == std::string::npos;
            const double x = a.at(row);
            const double y = b.at(row);
            char ratio[32] = "-";
            if (x > 0 && y > 0)
                std::snprintf(ratio, sizeof ratio, "%.3g", x / y);
            std::printf("| %-31s | %14s | %16s | %8s |\n", row.c_str(), cell(x, isTime).c_str(),
                        cell(y, isTime).c_str(), ratio);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    if (clipboardToolsAvailable())
        QGuiApplication::clipboard()->clear();  // the last xclip ends when it loses the clipboard
    return 0;
}
