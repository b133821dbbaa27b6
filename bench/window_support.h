// What the benchmarks on the real window share.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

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
// programs while they read).
inline bool spinUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace vantorel::bench
