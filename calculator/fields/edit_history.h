// A field's undo and redo history, without a widget: each step is what puts
// a stretch of the text back as it was. Consecutive typed characters merge
// into one step; an edit after undoing forgets what could be redone; the
// history keeps its newest steps.
#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

namespace vantorel {

class EditHistory {
public:
    // Replaces `length` characters at `position` of the text by `text`.
    using Apply = std::function<void(qsizetype position, qsizetype length, QString text)>;

    explicit EditHistory(std::size_t steps) : m_steps(steps) {}

    // Before an edit replaces [from, to) of `text` by `inserted` characters;
    // typing: a typed character, which merges with the typing just before it.
    void record(const QString& text, qsizetype from, qsizetype to, qsizetype inserted, bool typing);
    void clear();
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    std::size_t undoSteps() const { return m_undo.size(); }

    // Takes the last step back (forward) on `text` through apply; false when
    // there is none.
    bool undo(const QString& text, const Apply& apply);
    bool redo(const QString& text, const Apply& apply);

private:
    // Taking a step puts `text` back in place of the `length` characters at
    // `position`. What those characters are need not be kept: while the step
    // is next in its history, they are in the text.
    struct Step {
        qsizetype position;
        QString text;
        qsizetype length;
        bool typing;
    };
    // Takes `step` on text and turns it into the step that takes it back.
    static void swapBack(Step& step, const QString& text, const Apply& apply);
    // Takes the last step of `from` and keeps its way back on `to`.
    static bool take(std::vector<Step>& from, std::vector<Step>& to, const QString& text, const Apply& apply);

    std::size_t m_steps;
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
};

}  // namespace vantorel
