// Window geometry is designed in twips, 1/1440 inch. It is turned into
// device-independent pixels once, at the screen's logical DPI (15 twips a
// pixel at 96 DPI).
#pragma once

#include <QRect>

#include <algorithm>
#include <cmath>

namespace vantorel {

class Twips {
public:
    explicit Twips(double logicalDpi) : m_pixelsPerTwip(logicalDpi / 1440.0) {}

    // Clamped to the largest size a widget can take, so any stored value converts.
    int toPixels(double twips) const {
        constexpr double kLimit = 16777215;
        return static_cast<int>(std::lround(std::clamp(twips * m_pixelsPerTwip, -kLimit, kLimit)));
    }
    double fromPixels(int pixels) const { return pixels / m_pixelsPerTwip; }
    QRect rect(int left, int top, int width, int height) const {
        return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
    }

private:
    double m_pixelsPerTwip;
};

}  // namespace vantorel
