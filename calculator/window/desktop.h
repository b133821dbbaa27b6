// What the desktop the window runs on tells a window, and what it keeps to
// itself.
#pragma once

#include <QGuiApplication>

namespace vantorel {

// A Wayland compositor tells no window where it is, nor of the frame it
// draws round it (its title bar and border).
inline bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace vantorel
