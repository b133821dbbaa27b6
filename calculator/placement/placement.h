// The window's saved placement: where it is kept and how a stored value reads.
#pragma once

#include <string>

namespace vantorel::placement {

inline constexpr const char* kApp = "Vantorel";
inline constexpr const char* kSection = "Settings";

struct Key {
    const char* name;
    double defaultTwips;
};
// In the order they are read and written: left, top, outer width, outer height.
inline constexpr Key kKeys[] = {{"MainLeft", 1000}, {"MainTop", 360}, {"MainWidth", 8070}, {"MainHeight", 7725}};

// A stored value in twips: a finite number written in full (blanks around it
// allowed), else defaultTwips. The program stores only numbers; anything else
// came from outside and is ignored.
double readValue(const std::string& text, double defaultTwips);

// A rectangle in pixels.
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The window's outer rectangle brought within a screen's available area: no
// wider or higher than the area, and moved in by as much as it sticks out on
// any side. A rectangle already inside stays as it is.
Rect fitInto(Rect outer, const Rect& area);

}  // namespace vantorel::placement
