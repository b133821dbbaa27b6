// The hourglass over one window while it is busy: the window and every
// control in it that has a pointer of its own (a text field's I-beam) show
// the busy pointer; other windows (message boxes, input boxes, dialogs and
// help windows, even those the window owns) keep theirs.
#pragma once

#include <QCursor>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

namespace vantorel {

class BusyPointer {
public:
    explicit BusyPointer(QWidget* window) : m_window(window) {}

    void show();
    void hide();
    bool shown() const { return m_shown; }

private:
    QWidget* m_window;
    bool m_shown = false;
    // The controls that had a pointer of their own, with that pointer.
    QList<QPair<QPointer<QWidget>, QCursor>> m_own;
};

}  // namespace vantorel
