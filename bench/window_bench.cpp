// Times the calculator window's commands from the button press until the
// result field holds the result, beside the same command through
// vantorel-calc (a whole process, operands from files) in the same run:
//
//   window_bench [--runs N] [--tool PATH] [--only TEXT]
//
// Run it on the platform to measure: QT_QPA_PLATFORM=offscreen, or under
// xvfb-run for a real X server. The window is the real one, with a runtime
// that answers the decimals box at once (as a user who typed ahead would) and
// shows message boxes for real. Each row prints the medians of N runs
// (default 5), the ratio window / tool and whether the window stays within
// 1.1 x the tool + 20 ms. Then the time a message box takes to be on the
// screen with nothing to stop, and, for each of five long commands with Esc
// at 20 random moments, the time from Esc until its "Operation canceled by
// the user" box is on the screen: median and worst. --only keeps the rows
// whose name contains TEXT.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "big_text_edit.h"
#include "frm_main.h"
#include "large_pages.h"
#include "window_support.h"
#include "scripted_runtime.h"

namespace {

using vantorel::BigTextEdit;
using vantorel::bench::digits;
using vantorel::bench::spinUntil;
using vantorel::frmMain;


double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the event loop until done() holds; false after limitMs.

using Clock = std::chrono::steady_clock;

// Answers input boxes from its script, and shows each message box for real,
// over the window: it notes when the box is on the screen (its window
// exposed) and closes it then, as a user's Enter would.
class BoxRuntime : public vantorel::runtime::ScriptedRuntime {
public:
    void setParentWindow(QWidget* window) { m_parent = window; }
    void msgBox(const std::string& prompt, int style, const std::optional<std::string>& title) override {
        ScriptedRuntime::msgBox(prompt, style, title);
        QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title.value_or(app().title)),
                        QString::fromStdString(prompt), QMessageBox::Ok, m_parent);
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (box.windowHandle() && box.windowHandle()->isExposed()) {
                shown = Clock::now();
                box.accept();
            }
        });
        watch.start();
        box.exec();
    }
    Clock::time_point shown;  // when the last box was on the screen

private:
    QWidget* m_parent = nullptr;
};

struct Workload {
    const char* name;
    const char* op;      // vantorel-calc's
    const char* button;  // the window's
    std::string field1, field2;
    const char* answer;  // the decimals, for a division
};

class Bench {
public:
    Bench(QString tool, int runs) : m_tool(std::move(tool)), m_runs(runs) {
        m_rt.setParentWindow(&m_window);
        m_window.Show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            std::fprintf(stderr, "window_bench: the window was not shown\n");
        m_result = field("result");
    }

    // Milliseconds from the press to the result in the field, and the text.
    double window(const Workload& w, std::string* shown) {
        field("zahl1")->setPlainText(QString::fromStdString(w.field1));
        field("zahl2")->setPlainText(QString::fromStdString(w.field2));
        m_result->setPlainText(QStringLiteral("Result"));
        if (w.answer)
            m_rt.answer(w.answer);
        QApplication::processEvents();
        bool written = false;
        const auto connection = QObject::connect(m_result, &BigTextEdit::textChanged, [&] { written = true; });
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(button(w.button), Qt::LeftButton);
        spinUntil([&] { return written; }, 600'000);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        QObject::disconnect(connection);
        spinUntil([&] { return !m_window.commandRunning(); }, 600'000);
        if (shown)
            *shown = m_result->toPlainText().toStdString();
        return ms;
    }

    // Milliseconds of the whole vantorel-calc process, and its output.
    double tool(const Workload& w, std::string* output) {
        QStringList arguments = {QString::fromUtf8(w.op), operand(w.field1, "a"), operand(w.field2, "b")};
        if (w.answer)
            arguments << QString::fromUtf8(w.answer);
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(m_tool, arguments);
        process.waitForFinished(600'000);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (output)
            *output = process.readAllStandardOutput().toStdString();
        return ms;
    }

    void row(const Workload& w) {
        std::vector<double> windowMs, toolMs;
        std::string shown, printed;
        for (int run = 0; run < m_runs; ++run) {
            toolMs.push_back(tool(w, run == 0 ? &printed : nullptr));
            windowMs.push_back(window(w, run == 0 ? &shown : nullptr));
        }
        const double ours = median(windowMs), theirs = median(toolMs);
        const double limit = 1.1 * theirs + 20;
        const bool same = !printed.empty() && printed == shown + "\n";
        std::printf("| %-36s | %9.1f | %9.1f | %5.2f | %9.1f | %-3s |%s\n", w.name, ours, theirs, ours / theirs, limit,
                    ours <= limit ? "yes" : "no", same ? "" : " RESULTS DIFFER");
        std::fflush(stdout);
    }

    // Milliseconds from Esc until the command's "Operation canceled by the
    // user" box is on the screen, Esc pressed startMs after the button; -1
    // when the command ended before.
    double stop(const Workload& w, int startMs) {
        field("zahl1")->setPlainText(QString::fromStdString(w.field1));
        field("zahl2")->setPlainText(QString::fromStdString(w.field2));
        m_rt.clear();
        if (w.answer)
            m_rt.answer(w.answer);
        field("zahl1")->setFocus();
        QTest::mouseClick(button(w.button), Qt::LeftButton);
        const Clock::time_point esc = Clock::now() + std::chrono::milliseconds(startMs);
        spinUntil([&] { return Clock::now() >= esc || !m_window.commandRunning(); }, 600'000);
        if (!m_window.commandRunning())
            return -1;
        const Clock::time_point pressed = Clock::now();
        QTest::keyClick(field("zahl1"), Qt::Key_Escape);
        spinUntil([&] { return !m_window.commandRunning(); }, 600'000);
        if (m_rt.prompts() != std::vector<std::string>{"Operation canceled by the user"})
            return -1;  // it ended before Esc was seen
        return std::chrono::duration<double, std::milli>(m_rt.shown - pressed).count();
    }

    // Milliseconds from a press until a message box is on the screen, with
    // nothing to stop: Field2 "0" for a division.
    double box() {
        field("zahl1")->setPlainText(QStringLiteral("1"));
        field("zahl2")->setPlainText(QStringLiteral("0"));
        m_rt.clear();
        const Clock::time_point pressed = Clock::now();
        QTest::mouseClick(button("division"), Qt::LeftButton);
        spinUntil([&] { return !m_window.commandRunning(); }, 600'000);
        return std::chrono::duration<double, std::milli>(m_rt.shown - pressed).count();
    }

private:
    BigTextEdit* field(const char* name) { return m_window.findChild<BigTextEdit*>(QString::fromUtf8(name)); }
    QWidget* button(const char* name) { return m_window.findChild<QWidget*>(QString::fromUtf8(name)); }

    // Short operands go on the command line, long ones in files.
    QString operand(const std::string& text, const char* name) {
        if (text.size() < 1000)
            return QString::fromStdString(text);
        const QString path = m_files.filePath(QString::fromUtf8(name) + QString::number(text.size()));
        if (!QFile::exists(path))
            std::ofstream(path.toStdString(), std::ios::binary) << text;
        return QLatin1Char('@') + path;
    }

    QString m_tool;
    int m_runs;
    QTemporaryDir m_files;
    BoxRuntime m_rt;
    frmMain m_window{m_rt};
    BigTextEdit* m_result = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    vantorel::runtime::preferLargePages(argv);  // as the program runs
    vantorel::runtime::keepFreedMemory();
    QApplication app(argc, argv);
    QString tool = QStringLiteral(VANTOREL_CALC);
    int runs = 5;
    std::string only;
    for (int k = 1; k + 1 < argc; k += 2) {
        if (std::strcmp(argv[k], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[k + 1]));
        else if (std::strcmp(argv[k], "--tool") == 0)
            tool = QString::fromLocal8Bit(argv[k + 1]);
        else if (std::strcmp(argv[k], "--only") == 0)
            only = argv[k + 1];
    }

    const std::string million1 = digits(1'000'000, 1), million2 = digits(1'000'000, 2);
    const std::vector<Workload> workloads = {
        {"pow 7^9999", "pow", "powerof", "7", "9999", nullptr},
        {"pow 123456789^9999", "pow", "powerof", "123456789", "9999", nullptr},
        {"pow (100 digits)^9999", "pow", "powerof", digits(100, 3), "9999", nullptr},
        {"mul 1,000,000 x 1,000,000 digits", "mul", "multi", million1, million2, nullptr},
        {"div 1 / 7, 1,000,000 decimals", "div", "division", "1", "7", "1000000"},
    };

    Bench bench(tool, runs);
    std::printf("platform %s, medians of %d runs\n\n", qPrintable(QGuiApplication::platformName()), runs);
    std::printf("| %-36s | %9s | %9s | %5s | %9s | %-3s |\n", "workload", "window ms", "tool ms", "ratio", "limit ms",
                "met");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(38, '-').c_str(), std::string(11, '-').c_str(),
                std::string(11, '-').c_str(), std::string(7, '-').c_str(), std::string(11, '-').c_str(),
                std::string(5, '-').c_str());
    const auto chosen = [&](const Workload& w) {
        return std::string_view(w.name).find(only) != std::string_view::npos;
    };
    for (const Workload& w : workloads) {
        if (chosen(w))
            bench.row(w);
    }

    const std::string long20m = std::string(1, '7') + std::string(20'000'000, '3');
    const std::vector<Workload> stops = {
        {"add 20,000,000 digits", "add", "addition", long20m, long20m, nullptr},
        {"sub 20,000,000 digits", "sub", "subtraktion", long20m, long20m.substr(1), nullptr},
        {"mul 10,000,000 x 10,000,000 digits", "mul", "multi", digits(10'000'000, 4), digits(10'000'000, 5), nullptr},
        {"div 2,000,000 / 1,000,000 digits, 20,000,000 decimals", "div", "division", digits(2'000'000, 6),
         digits(1'000'000, 7), "20000000"},
        {"pow (100 digits)^9999", "pow", "powerof", digits(100, 3), "9999", nullptr},
    };
    // Esc at random moments of each long command: the time until its box is
    // on the screen, against the same kind of box with nothing to stop.
    std::vector<double> plain;
    for (int run = 0; run < 5; ++run)
        plain.push_back(bench.box());
    std::printf("\na message box with nothing to stop: median %.1f ms, worst %.1f ms (of 5)\n\n", median(plain),
                *std::max_element(plain.begin(), plain.end()));
    std::printf("| %-56s | %8s | %8s | %8s | %5s |\n", "Esc at 20 random moments of", "whole ms", "median", "worst",
                "ended");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(58, '-').c_str(), std::string(10, '-').c_str(),
                std::string(10, '-').c_str(), std::string(10, '-').c_str(), std::string(7, '-').c_str());
    std::mt19937 rng(20261213);
    for (const Workload& w : stops) {
        if (!chosen(w))
            continue;
        // The command's time as its runs here take it (the first one also
        // faults in its memory).
        std::vector<double> wholes;
        for (int run = 0; run < 3; ++run)
            wholes.push_back(bench.window(w, nullptr));
        const double whole = median(wholes);
        std::uniform_real_distribution<double> moment(0.02 * whole, 0.98 * whole);
        std::vector<double> ms;
        int ended = 0;
        for (int run = 0; run < 20; ++run) {
            const double stopped = bench.stop(w, static_cast<int>(moment(rng)));
            if (stopped >= 0)
                ms.push_back(stopped);
            else
                ++ended;
        }
        if (ms.empty())
            std::printf("| %-56s | %8.0f | %8s | %8s | %5d |\n", w.name, whole, "-", "-", ended);
        else
            std::printf("| %-56s | %8.0f | %8.1f | %8.1f | %5d |\n", w.name, whole, median(ms),
                        *std::max_element(ms.begin(), ms.end()), ended);
        std::fflush(stdout);
    }
    return 0;
}
