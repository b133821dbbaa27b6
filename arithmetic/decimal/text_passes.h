// Internal to the decimal routines: linear passes over texts of millions of
// characters, a block of kStopInterval at a time with a look at the stop flag
// (engine.h) before each. On fresh memory, faulting the pages in is most of
// their cost, so a text about to be written whole gets its pages mapped first.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine.h"

namespace vantorel::detail {

// Gives text room for `capacity` characters, its pages mapped (prefault); a
// text that has to move is copied into its new buffer a block at a time.
inline void reserveStoppable(std::string& text, size_t capacity) {
    if (capacity <= text.capacity())
        return;
    std::string moved;
    moved.reserve(capacity);
    prefault(moved.data(), moved.capacity());
    for (size_t at = 0; at < text.size(); at += kStopInterval) {
        stopIfRequested();
        moved.append(text, at, kStopInterval);
    }
    text.swap(moved);
}

// Appends count copies of c to text.
inline void appendStoppable(std::string& text, size_t count, char c) {
    reserveStoppable(text, text.size() + count);
    while (count > 0) {
        stopIfRequested();
        const size_t block = std::min(count, kStopInterval);
        text.append(block, c);
        count -= block;
    }
}

// Appends tail to text (which must not hold it).
inline void appendStoppable(std::string& text, std::string_view tail) {
    reserveStoppable(text, text.size() + tail.size());
    for (size_t at = 0; at < tail.size(); at += kStopInterval) {
        stopIfRequested();
        text.append(tail.substr(at, kStopInterval));
    }
}

// The first hit of find(view, at) for at = from, from + kStopInterval, ...,
// where view is the text up to the block's end: a search a block at a time.
template <typename Find>
size_t searchStoppable(std::string_view text, size_t from, Find find) {
    for (size_t at = from; at < text.size(); at += kStopInterval) {
        stopIfRequested();
        const size_t found = find(text.substr(0, std::min(text.size(), at + kStopInterval)), at);
        if (found != std::string_view::npos)
            return found;
    }
    return std::string_view::npos;
}

// text.find(c, from).
inline size_t findStoppable(std::string_view text, char c, size_t from = 0) {
    return searchStoppable(text, from, [c](std::string_view view, size_t at) { return view.find(c, at); });
}

// text.find_first_not_of(c).
inline size_t findFirstNotStoppable(std::string_view text, char c) {
    return searchStoppable(text, 0, [c](std::string_view view, size_t at) { return view.find_first_not_of(c, at); });
}

// text.find_last_not_of(c).
inline size_t findLastNotStoppable(std::string_view text, char c) {
    for (size_t end = text.size(); end > 0;) {
        stopIfRequested();
        const size_t at = end - std::min(end, kStopInterval);
        const size_t found = text.substr(at, end - at).find_last_not_of(c);
        if (found != std::string_view::npos)
            return at + found;
        end = at;
    }
    return std::string_view::npos;
}

// memmove(data + to, data + from, count), a block at a time in the order
// that keeps an overlap intact.
inline void moveStoppable(char* data, size_t from, size_t to, size_t count) {
    if (to < from) {
        for (size_t at = 0; at < count; at += kStopInterval) {
            stopIfRequested();
            std::memmove(data + to + at, data + from + at, std::min(kStopInterval, count - at));
        }
    } else if (to > from) {
        for (size_t end = count; end > 0;) {
            stopIfRequested();
            const size_t block = std::min(end, kStopInterval);
            end -= block;
            std::memmove(data + to + end, data + from + end, block);
        }
    }
}

// text.erase(0, count).
inline void eraseFrontStoppable(std::string& text, size_t count) {
    count = std::min(count, text.size());
    moveStoppable(text.data(), count, 0, text.size() - count);
    text.resize(text.size() - count);
}

// Compares two texts of the same length as memcmp does: <0, 0 or >0.
inline int compareStoppable(std::string_view x, std::string_view y) {
    for (size_t at = 0; at < x.size(); at += kStopInterval) {
        stopIfRequested();
        const int order = x.substr(at, kStopInterval).compare(y.substr(at, kStopInterval));
        if (order != 0)
            return order;
    }
    return 0;
}

}  // namespace vantorel::detail
