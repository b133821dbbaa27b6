/*
 * Undo and redo are one operation on two stacks: take() pops a step, applies it and pushes its
 * inverse on the other. record() must run before the edit, since it saves the characters about to
 * be replaced.
 */
#include "edit_history.h"

namespace vantorel {

void EditHistory::record(const QString& text, qsizetype from, qsizetype to, qsizetype inserted, bool typing) {
    // After a character typed at 5 the step covers 5 + 1, so one typed at 6 only lengthens it to
    // 2.
    if (typing && from == to && !m_undo.empty() && m_undo.back().typing &&
        m_undo.back().position + m_undo.back().length == from) {
        m_undo.back().length += inserted;
    } else {
        m_undo.push_back({from, text.mid(from, to - from), inserted, typing});
        if (m_undo.size() > m_steps)
            m_undo.erase(m_undo.begin());
    }
    // The positions in redo steps fit only the text as it was before this edit.
    m_redo.clear();
}

void EditHistory::clear() {
    m_undo.clear();
    m_redo.clear();
}

void EditHistory::swapBack(Step& step, const QString& text, const Apply& apply) {
    // Read before apply, which may change the very string `text` refers to.
    QString current = text.mid(step.position, step.length);  // all of it: shared, not copied
    const qsizetype restored = step.text.size();
    apply(step.position, step.length, std::move(step.text));
    step.text = std::move(current);
    step.length = restored;
}

bool EditHistory::take(std::vector<Step>& from, std::vector<Step>& to, const QString& text, const Apply& apply) {
    if (from.empty())
        return false;
    Step step = std::move(from.back());
    from.pop_back();
    swapBack(step, text, apply);
    step.typing = false;  // a step taken either way merges with no typing
    to.push_back(std::move(step));
    return true;
}

bool EditHistory::undo(const QString& text, const Apply& apply) { return take(m_undo, m_redo, text, apply); }

bool EditHistory::redo(const QString& text, const Apply& apply) { return take(m_redo, m_undo, text, apply); }

}  // namespace vantorel
