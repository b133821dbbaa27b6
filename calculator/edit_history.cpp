/*
 * Keeps undo and redo as two stacks of steps, each holding a position, the text to put back and
 * the length it replaces. Applying a step turns it into its own inverse, which then moves to the
 * other stack.
 */
#include "edit_history.h"

namespace vantorel {

void EditHistory::record(const QString& text, qsizetype from, qsizetype to, qsizetype inserted, bool typing) {
    // Typing that continues where the last typed step ends only lengthens it: a step at 5 of
    // length 2 absorbs one character typed at 7 and becomes length 3.
    if (typing && from == to && !m_undo.empty() && m_undo.back().typing &&
        m_undo.back().position + m_undo.back().length == from) {
        m_undo.back().length += inserted;
    } else {
        m_undo.push_back({from, text.mid(from, to - from), inserted, typing});
        if (m_undo.size() > m_steps)
            m_undo.erase(m_undo.begin());
    }
    // A new edit invalidates the redo steps' positions.
    m_redo.clear();
}

void EditHistory::clear() {
    m_undo.clear();
    m_redo.clear();
}

void EditHistory::swapBack(Step& step, const QString& text, const Apply& apply) {
    QString current = text.mid(step.position, step.length);  // all of it: shared, not copied
    const qsizetype restored = step.text.size();
    apply(step.position, step.length, std::move(step.text));
    step.text = std::move(current);
    step.length = restored;
}

bool EditHistory::undo(const QString& text, const Apply& apply) {
    if (m_undo.empty())
        return false;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    swapBack(step, text, apply);
    // A redone step thus stays closed to further typing.
    step.typing = false;
    m_redo.push_back(std::move(step));
    return true;
}

bool EditHistory::redo(const QString& text, const Apply& apply) {
    if (m_redo.empty())
        return false;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    swapBack(step, text, apply);
    m_undo.push_back(std::move(step));
    return true;
}

}  // namespace vantorel
