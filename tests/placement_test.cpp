// The window's outer rectangle brought within the screen's available area, in
// pixels: the stored rectangle stays as it is while it fits.
#include <gtest/gtest.h>

#include "placement.h"

namespace vantorel::placement {
namespace {

TEST(Placement, ARectangleIsBroughtWithinTheAvailableArea) {
    // 1280 x 1024 with a 30-pixel panel at the top.
    const Rect area{0, 30, 1280, 994};
    struct Case {
        const char* name;
        Rect stored, shown;
    };
    const Case cases[] = {
        {"inside stays", {67, 54, 538, 515}, {67, 54, 538, 515}},
        {"filling the area exactly stays", {0, 30, 1280, 994}, {0, 30, 1280, 994}},
        {"as large as the screen, under the panel", {0, 0, 1280, 1024}, {0, 30, 1280, 994}},
        {"491505 twips, 32767 pixels, square", {67, 24, 32767, 32767}, {0, 30, 1280, 994}},
        {"past the right and bottom edges", {1000, 900, 538, 515}, {742, 509, 538, 515}},
        {"past the left and top edges", {-300, -200, 538, 515}, {0, 30, 538, 515}},
        {"wholly off the screen", {5000, -5000, 538, 515}, {742, 30, 538, 515}},
        {"wider only", {100, 100, 2000, 515}, {0, 100, 1280, 515}},
    };
    for (const Case& c : cases) {
        const Rect got = fitInto(c.stored, area);
        EXPECT_EQ(got, c.shown) << c.name << ": " << got.left << ", " << got.top << ", " << got.width << " x "
                                << got.height;
    }
    // A screen to the right of the first one.
    EXPECT_EQ(fitInto({1000, 0, 538, 515}, {1280, 0, 1024, 768}), (Rect{1280, 0, 538, 515}));
}

}  // namespace
}  // namespace vantorel::placement
