/*
 * Saves the pointers that controls set themselves, covers them with the wait cursor, and later
 * puts them back.
 */
#include "busy_pointer.h"

namespace vantorel {

void BusyPointer::show() {
    // A second pass would save the wait cursor as each control's own.
    if (m_shown)
        return;
    m_shown = true;
    m_own.clear();
    for (QWidget* child : m_window->findChildren<QWidget*>()) {
        if (child->window() != m_window || !child->testAttribute(Qt::WA_SetCursor))
            continue;  // another window's, or it shows its parent's pointer
        m_own.append({child, child->cursor()});
        child->setCursor(Qt::WaitCursor);
    }
    m_window->setCursor(Qt::WaitCursor);
}

void BusyPointer::hide() {
    if (!m_shown)
        return;
    m_shown = false;
    for (const auto& [child, cursor] : m_own) {
        // The QPointer is null if the control was destroyed meanwhile.
        if (child)
            child->setCursor(cursor);
    }
    m_own.clear();
    m_window->unsetCursor();
}

}  // namespace vantorel
