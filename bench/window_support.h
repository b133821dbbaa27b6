// What the benchmarks on the real window share.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <string>

namespace vantorel::bench {

// n pseudo-random digits from seed, the first not "0".
inline std::string digits(std::size_t n, unsigned seed) {
    std::string text(n, '0');
    unsigned state = seed;
    for (char& c : text) {
        state = state * 1103515245u + 12345u;
        c = char('0' + (state >> 16) % 10);
    }
    if (!text.empty() && text[0] == '0')
        text[0] = '1';
    return text;
}

// Runs until `done` holds or `limitMs` passes, keeping the event loop going
// (the window must paint, and the clipboard's owner must answer other
// programs while they read). Between events the thread sleeps, as the
// program's own event loop does: a busy loop here would take a processor
// from the command being timed.
inline bool spinUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    QTimer wake;  // `done` may change without an event of its own (a process ends)
    wake.start(5);
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace vantorel::bench
