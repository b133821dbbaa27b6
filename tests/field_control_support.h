// What the tables of the number field's control share: a control on a text
// laid out at a width, the steps a table plays on it (keys, moves, clicks,
// edits) and the check of what it leaves.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "field_advances.h"
#include "field_control.h"

namespace vantorel::field_control_testing {

using Move = FieldControl::Move;
using testing_support::testAdvances;
using enum Qt::Key;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;


// A desktop's standard keys (the platform's own need an application): Shift+Delete
// cuts and Shift+Insert pastes, as on X11 and Windows.
inline bool standardKey(QKeyCombination key, QKeySequence::StandardKey standard) {
    const auto is = [key](Qt::KeyboardModifiers modifiers, Qt::Key k) { return key == QKeyCombination(modifiers, k); };
    switch (standard) {
    case QKeySequence::SelectAll:
        return is(kCtrl, Key_A);
    case QKeySequence::Undo:
        return is(kCtrl, Key_Z);
    case QKeySequence::Redo:
        return is(kCtrlShift, Key_Z);  // as X11 and GNOME bind it: no Ctrl+Y
    case QKeySequence::Cut:
        return is(kCtrl, Key_X) || is(kShift, Key_Delete);
    case QKeySequence::Copy:
        return is(kCtrl, Key_C) || is(kCtrl, Key_Insert);
    case QKeySequence::Paste:
        return is(kCtrl, Key_V) || is(kShift, Key_Insert);
    default:
        return false;
    }
}

// A control on `text`, its rows wrapping at `width`, `rowsInView` rows in view.
struct Field {
    explicit Field(const QString& text, qreal wrapAt = 100, qsizetype rows = 10) : width(wrapAt), rowsInView(rows) {
        control.setAdvances(testAdvances(), [](QChar) { return 2.0; });
        control.setText(text);
    }
    qreal width;
    qsizetype rowsInView;
    bool wantsEditTexts = false;
    FieldControl control{{
        .width = [this] { return width; },
        .rowsInView = [this] { return rowsInView; },
        .wantsEditTexts = [this] { return wantsEditTexts; },
        .isStandardKey = standardKey,
    }};
};

// One step: a key (with the text it types), text typed key by key, a named
// move, a click (with Shift: extending), a double click, or the program's
// insert and undo (the Edit menu's paste and undo).
struct Step {
    enum Kind { Key, Type, Go, Click, DoubleClick, Insert, Undo } kind;
    Qt::Key key = Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const char* text = nullptr;
    Move move = Move::Left;
    bool extend = false;
    qsizetype at = 0;
    bool atRowEnd = false;
};
inline Step press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const char* text = nullptr) {
    return {.kind = Step::Key, .key = key, .modifiers = modifiers, .text = text};
}
inline Step ctrl(Qt::Key key) { return press(key, kCtrl); }
inline Step shift(Qt::Key key) { return press(key, kShift); }
inline Step ctrlShift(Qt::Key key) { return press(key, kCtrlShift); }
inline Step type(const char* text) { return {.kind = Step::Type, .text = text}; }
inline Step go(Move move, bool extend = false) { return {.kind = Step::Go, .move = move, .extend = extend}; }
inline Step click(qsizetype at, bool atRowEnd = false, bool shift = false) {
    return {.kind = Step::Click, .extend = shift, .at = at, .atRowEnd = atRowEnd};
}
inline Step doubleClick(qsizetype at) { return {.kind = Step::DoubleClick, .at = at}; }
inline Step insert(const char* text) { return {.kind = Step::Insert, .text = text}; }
inline const Step undo{.kind = Step::Undo};

// The key a typed character comes with (Qt's codes for ASCII are its capitals).
inline Qt::Key keyOf(QChar c) { return c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Key_unknown; }

inline FieldControl::Outcome play(FieldControl& control, const Step& step) {
    const QString text = QString::fromUtf8(step.text);
    switch (step.kind) {
    case Step::Key:
        return control.key(step.key, step.modifiers, text);
    case Step::Type: {
        FieldControl::Outcome last;
        for (const QChar c : text)
            last = control.key(keyOf(c), Qt::NoModifier, QString(c));
        return last;
    }
    case Step::Go:
        return control.move(step.move, step.extend);
    case Step::Click:
        return control.placeCaret(step.at, step.atRowEnd, step.extend);
    case Step::DoubleClick:
        return control.selectWordAt(step.at);
    case Step::Insert:
        return control.insert(text);
    case Step::Undo:
        return control.undo();
    }
    return {};
}

// What the undo history holds after the steps.
enum class History { Unchecked, Empty, Undo, Redo, Both };

// Where the steps leave the control. The caret's row tells whether a caret on
// a wrap point shows at the end of the upper row; the last step's scrolling
// is checked always (only pages scroll).
struct Expect {
    const char* text;
    qsizetype anchor;
    qsizetype position;
    qsizetype row = -1;  // -1: not checked
    qsizetype scrollRows = 0;
    History history = History::Unchecked;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    Expect expect;
};

// How each table starts: the caret at 0, nothing selected.
struct Start {
    const char* text;
    qreal width = 100;
    qsizetype rowsInView = 10;
    bool readOnly = false;
};

inline void check(const Start& start, const Case& c) {
    Field field(QString::fromUtf8(start.text), start.width, start.rowsInView);
    FieldControl& control = field.control;
    control.setReadOnly(start.readOnly);
    FieldControl::Outcome last;
    for (const Step& step : c.steps)
        last = play(control, step);
    const Expect& e = c.expect;
    EXPECT_EQ(control.text().toStdString(), e.text) << c.name;
    EXPECT_EQ(control.anchor(), e.anchor) << c.name;
    EXPECT_EQ(control.position(), e.position) << c.name;
    if (e.row >= 0) {
        EXPECT_EQ(control.caretRow(), e.row) << c.name;
    }
    EXPECT_EQ(last.scrollRows, e.scrollRows) << c.name;
    if (e.history != History::Unchecked) {
        const bool undoable = e.history == History::Undo || e.history == History::Both;
        const bool redoable = e.history == History::Redo || e.history == History::Both;
        EXPECT_EQ(control.canUndo(), undoable) << c.name;
        EXPECT_EQ(control.canRedo(), redoable) << c.name;
    }
}

inline const char* const kThreeLines = "123\n4567\n89";  // rows [0, 4), [4, 9), [9, 11)

}  // namespace vantorel::field_control_testing
