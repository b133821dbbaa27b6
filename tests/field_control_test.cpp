// The number field's control without a widget: each table starts a control
// on a text laid out at a width, plays keys, moves, clicks and edits on it,
// and compares the text, the selection and the caret's row it leaves. What
// only the widget does (painting, scrolling, signals, the platform's keys) is
// big_text_edit_test's; how the control keeps its text, field_model_test's.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "field_advances.h"
#include "field_control.h"

namespace vantorel {
namespace {

using Move = FieldControl::Move;
using testing_support::testAdvances;
using enum Qt::Key;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;


// A desktop's standard keys (the platform's own need an application): Shift+Delete
// cuts and Shift+Insert pastes, as on X11 and Windows.
bool standardKey(QKeyCombination key, QKeySequence::StandardKey standard) {
    const auto is = [key](Qt::KeyboardModifiers modifiers, Qt::Key k) { return key == QKeyCombination(modifiers, k); };
    switch (standard) {
    case QKeySequence::SelectAll:
        return is(kCtrl, Key_A);
    case QKeySequence::Undo:
        return is(kCtrl, Key_Z);
    case QKeySequence::Redo:
        return is(kCtrl, Key_Y) || is(kCtrlShift, Key_Z);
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
Step press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const char* text = nullptr) {
    return {.kind = Step::Key, .key = key, .modifiers = modifiers, .text = text};
}
Step ctrl(Qt::Key key) { return press(key, kCtrl); }
Step shift(Qt::Key key) { return press(key, kShift); }
Step ctrlShift(Qt::Key key) { return press(key, kCtrlShift); }
Step type(const char* text) { return {.kind = Step::Type, .text = text}; }
Step go(Move move, bool extend = false) { return {.kind = Step::Go, .move = move, .extend = extend}; }
Step click(qsizetype at, bool atRowEnd = false, bool shift = false) {
    return {.kind = Step::Click, .extend = shift, .at = at, .atRowEnd = atRowEnd};
}
Step doubleClick(qsizetype at) { return {.kind = Step::DoubleClick, .at = at}; }
Step insert(const char* text) { return {.kind = Step::Insert, .text = text}; }
const Step undo{.kind = Step::Undo};

// The key a typed character comes with (Qt's codes for ASCII are its capitals).
Qt::Key keyOf(QChar c) { return c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Key_unknown; }

FieldControl::Outcome play(FieldControl& control, const Step& step) {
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

void check(const Start& start, const Case& c) {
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

const char* const kThreeLines = "123\n4567\n89";  // rows [0, 4), [4, 9), [9, 11)

TEST(FieldControl, KeysOnThreeLines) {
    const Case cases[] = {
        {"type at the start", {type("x")}, {"x123\n4567\n89", 1, 1}},
        {"Ctrl+End then type", {ctrl(Key_End), type("0")}, {"123\n4567\n890", 12, 12}},
        {"a capital with Shift types", {press(Key_E, kShift, "E")}, {"E123\n4567\n89", 1, 1}},
        {"a keypad digit types", {press(Key_5, Qt::KeypadModifier, "5")}, {"5123\n4567\n89", 1, 1}},
        {"Backspace after two Rights",
         {press(Key_Right), press(Key_Right), press(Key_Backspace)},
         {"13\n4567\n89", 1, 1}},
        {"Backspace at the start does nothing", {press(Key_Backspace)}, {kThreeLines, 0, 0}},
        {"Ctrl+Backspace at the start does nothing", {ctrl(Key_Backspace)}, {kThreeLines, 0, 0}},
        {"Delete at the start", {press(Key_Delete)}, {"23\n4567\n89", 0, 0}},
        {"Delete at the end does nothing", {ctrl(Key_End), press(Key_Delete)}, {kThreeLines, 11, 11}},
        {"Ctrl+Delete at the end does nothing", {ctrl(Key_End), ctrl(Key_Delete)}, {kThreeLines, 11, 11}},
        {"Enter splits the line", {press(Key_Right), press(Key_Return)}, {"1\n23\n4567\n89", 2, 2}},
        {"keypad Enter splits the line",
         {press(Key_Right), press(Key_Enter, Qt::KeypadModifier)},
         {"1\n23\n4567\n89", 2, 2}},
        {"Enter replaces the selection", {shift(Key_Right), press(Key_Return)}, {"\n23\n4567\n89", 1, 1}},
        {"Backspace joins lines", {press(Key_Down), press(Key_Backspace)}, {"1234567\n89", 3, 3}},
        {"Delete joins lines", {press(Key_End), press(Key_Delete)}, {"1234567\n89", 3, 3}},
        {"typing replaces the selection", {shift(Key_Right), shift(Key_Right), type("x")}, {"x3\n4567\n89", 1, 1}},
        {"typing replaces a selection made backwards",
         {ctrl(Key_End), shift(Key_Left), shift(Key_Left), type("x")},
         {"123\n4567\nx", 10, 10}},
        {"Backspace removes the selection", {shift(Key_Down), press(Key_Backspace)}, {"4567\n89", 0, 0}},
        {"Delete removes the selection", {ctrlShift(Key_Right), press(Key_Delete)}, {"4567\n89", 0, 0}},
        {"Down keeps the column", {press(Key_End), press(Key_Down)}, {kThreeLines, 7, 7}},
        {"Down to a shorter row clamps", {press(Key_Down), press(Key_End), press(Key_Down)}, {kThreeLines, 11, 11}},
        {"the column survives a short row",
         {press(Key_Down), press(Key_End), press(Key_Down), press(Key_Up)},
         {kThreeLines, 8, 8}},
        {"Up on the first row stays", {press(Key_Right), press(Key_Up)}, {kThreeLines, 1, 1}},
        {"Down on the last row stays", {ctrl(Key_End), press(Key_Down)}, {kThreeLines, 11, 11}},
        {"End stops before the line break", {press(Key_End)}, {kThreeLines, 3, 3, 0}},
        {"Right over the line break is the next row", {press(Key_End), press(Key_Right)}, {kThreeLines, 4, 4, 1}},
        {"End then Home", {press(Key_Down), press(Key_End), press(Key_Home)}, {kThreeLines, 4, 4}},
        {"Shift+Ctrl+End selects to the end", {ctrlShift(Key_End)}, {kThreeLines, 0, 11}},
        {"Shift+Down extends", {shift(Key_Down)}, {kThreeLines, 0, 4}},
        {"Shift+Home selects back",
         {press(Key_Down), press(Key_Right), press(Key_Right), shift(Key_Home)},
         {kThreeLines, 6, 4}},
        {"Shift+Left at the start selects nothing", {shift(Key_Left)}, {kThreeLines, 0, 0}},
        {"Shift+Right then Shift+Left selects nothing", {shift(Key_Right), shift(Key_Left)}, {kThreeLines, 0, 0}},
        {"Left collapses to the selection's start",
         {ctrl(Key_End), shift(Key_Left), shift(Key_Left), press(Key_Left)},
         {kThreeLines, 9, 9}},
        {"Right collapses to the selection's end", {shift(Key_Down), press(Key_Right)}, {kThreeLines, 4, 4}},
        {"Left at the start stays", {press(Key_Left)}, {kThreeLines, 0, 0}},
        {"named moves: a word, to the end extending, Left collapses",
         {go(Move::WordRight), go(Move::TextEnd, true), go(Move::Left)},
         {kThreeLines, 4, 4}},
        {"named moves: from the end a word back, to the start",
         {go(Move::TextEnd), go(Move::WordLeft, true), go(Move::TextStart, true)},
         {kThreeLines, 11, 0}},
        // Word-wise: a word is a run of digits or of other characters; the stops are word starts.
        {"Ctrl+Right stops at word starts", {ctrl(Key_Right), ctrl(Key_Right)}, {kThreeLines, 9, 9}},
        {"Ctrl+Shift+Right selects a word", {ctrlShift(Key_Right)}, {kThreeLines, 0, 4}},
        {"Ctrl+Shift+Left selects back by words",
         {ctrl(Key_End), ctrlShift(Key_Left), ctrlShift(Key_Left)},
         {kThreeLines, 11, 4}},
        {"Ctrl+Left stops at the point",
         {ctrl(Key_A), type("12352.5"), ctrl(Key_Left), ctrl(Key_Left)},
         {"12352.5", 5, 5}},
        {"Ctrl+Backspace deletes the word before", {ctrl(Key_End), ctrl(Key_Backspace)}, {"123\n4567\n", 9, 9}},
        {"Ctrl+Backspace stops at the point",
         {ctrl(Key_A), type("12352.5"), press(Key_Left), press(Key_Left), ctrl(Key_Backspace)},
         {".5", 0, 0}},
        {"Ctrl+Delete deletes to the next word", {ctrl(Key_Delete)}, {"4567\n89", 0, 0}},
        {"Ctrl+Backspace deletes only the selection", {shift(Key_Right), ctrl(Key_Backspace)}, {"23\n4567\n89", 0, 0}},
        {"Ctrl+A selects all", {ctrl(Key_A)}, {kThreeLines, 0, 11}},
        {"Ctrl+A then type replaces all", {ctrl(Key_A), type("5")}, {"5", 1, 1}},
        {"a Ctrl letter types nothing", {press(Key_B, kCtrl, "b")}, {kThreeLines, 0, 0}},
        {"Page Down reaches the last row", {press(Key_PageDown)}, {kThreeLines, 9, 9, 2, 2}},
        {"Page Up keeps the column", {ctrl(Key_End), press(Key_PageUp)}, {kThreeLines, 2, 2, 0, -2}},
        {"a click, a Shift+click", {click(2), click(6, false, true)}, {kThreeLines, 2, 6}},
        {"a double click selects the digits", {doubleClick(5)}, {kThreeLines, 4, 8}},
        {"a double click stops at a sign and a point",
         {ctrl(Key_A), type("-12352.5"), doubleClick(3)},
         {"-12352.5", 1, 6}},
        {"Shift+Delete is the window's cut", {shift(Key_Right), shift(Key_Delete)}, {kThreeLines, 0, 1}},
        {"clipboard keys are left to the window",
         {ctrl(Key_A), ctrl(Key_X), ctrl(Key_V), ctrl(Key_C), shift(Key_Insert)},
         {kThreeLines, 0, 11}},
    };
    for (const Case& c : cases)
        check({kThreeLines}, c);
}

// "1234567890" four a row: rows [0, 4), [4, 8), [8, 10). Positions 4 and 8 are
// wrap points: the lower row's start, or after End the upper row's end.
TEST(FieldControl, KeysAtWrapPoints) {
    const char* const digits = "1234567890";
    const Case cases[] = {
        {"End stops at the wrap, on the upper row", {press(Key_End)}, {digits, 4, 4, 0}},
        {"End twice stays", {press(Key_End), press(Key_End)}, {digits, 4, 4, 0}},
        {"Home after End stays on the row", {press(Key_End), press(Key_Home)}, {digits, 0, 0, 0}},
        {"Shift+End selects to the wrap", {click(1), shift(Key_End)}, {digits, 1, 4, 0}},
        {"Shift+Home from the row's end", {press(Key_End), shift(Key_Home)}, {digits, 4, 0, 0}},
        {"Right from the row's end goes on in the lower row", {press(Key_End), press(Key_Right)}, {digits, 5, 5, 1}},
        {"Shift+Right from the row's end", {press(Key_End), shift(Key_Right)}, {digits, 4, 5, 1}},
        {"Left from the row's end", {press(Key_End), press(Key_Left)}, {digits, 3, 3, 0}},
        {"Left onto the wrap is the lower row's start", {click(5), press(Key_Left)}, {digits, 4, 4, 1}},
        {"then Home stays there", {click(5), press(Key_Left), press(Key_Home)}, {digits, 4, 4, 1}},
        {"a click past a row's end shows there", {click(4, true)}, {digits, 4, 4, 0}},
        {"and Home goes to that row's start", {click(4, true), press(Key_Home)}, {digits, 0, 0, 0}},
        {"End on the last row is the text's end", {click(9), press(Key_End)}, {digits, 10, 10, 2}},
        {"Ctrl+End from the middle row", {click(6), ctrl(Key_End)}, {digits, 10, 10, 2}},
        {"Down from the row's end keeps to rows' ends", {press(Key_End), press(Key_Down)}, {digits, 8, 8, 1}},
        {"and then to the last row's end", {press(Key_End), press(Key_Down), press(Key_Down)}, {digits, 10, 10, 2}},
        {"Up from a row's end", {click(8, true), press(Key_Up)}, {digits, 4, 4, 0}},
        {"Up from the lower row's start", {click(4), press(Key_Up)}, {digits, 0, 0, 0}},
        {"typing at the row's end inserts there", {press(Key_End), type("x")}, {"1234x567890", 5, 5, 1}},
        {"Backspace at the row's end", {press(Key_End), press(Key_Backspace)}, {"123567890", 3, 3, 0}},
        {"Delete at the row's end, then on the lower row", {press(Key_End), press(Key_Delete)}, {"123467890", 4, 4, 1}},
        {"a selection to the wrap replaced", {shift(Key_End), type("7")}, {"7567890", 1, 1, 0}},
        {"named moves: row end, back to its start extending",
         {go(Move::RowEnd), go(Move::RowStart, true)},
         {digits, 4, 0, 0}},
        {"named moves: down to a row's end, then right",
         {go(Move::RowEnd), go(Move::Down), go(Move::Right, true)},
         {digits, 8, 9, 2}},
    };
    for (const Case& c : cases)
        check({digits, 4}, c);

    // A full row before a line break: the break belongs to that row, End stops before it.
    check({"1234\n56", 4}, {"End before a break that ends a full row", {press(Key_End)}, {"1234\n56", 4, 4, 0}});
    check({"1234\n56", 4}, {"then Down", {press(Key_End), press(Key_Down)}, {"1234\n56", 7, 7, 1}});
}

// Up, Down and the pages keep to the x where the first of them started,
// across shorter rows; any other move forgets it.
TEST(FieldControl, UpAndDownKeepTheGoalX) {
    struct Row {
        Start start;
        Case c;
    };
    const Row rows[] = {
        {{"12345\n1\n\n12345"},
         {"across two shorter rows",
          {press(Key_End), press(Key_Down), press(Key_Down), press(Key_Down)},
          {"12345\n1\n\n12345", 14, 14, 3}}},
        {{"12345\n1\n\n12345"},
         {"a move forgets the goal",
          {press(Key_End), press(Key_Down), press(Key_Left), press(Key_Down), press(Key_Down)},
          {"12345\n1\n\n12345", 9, 9, 3}}},
        {{"12345\n1\n\n12345"},
         {"Shift keeps the goal and the anchor",
          {press(Key_End), shift(Key_Down), shift(Key_Down), shift(Key_Down)},
          {"12345\n1\n\n12345", 5, 14, 3}}},
        {{"12345\n1"},
         {"Down on the last row keeps the goal",
          {press(Key_End), press(Key_Down), press(Key_Down), press(Key_Up)},
          {"12345\n1", 5, 5, 0}}},
        {{"1234567890\n12", 4},
         {"through wrapped rows and back",
          {click(3), press(Key_Down), press(Key_Down), press(Key_Down), press(Key_Up), press(Key_Up), press(Key_Up)},
          {"1234567890\n12", 3, 3, 0}}},
        {{"W1\n123"}, {"the goal is an x, not a column", {click(1), press(Key_Down)}, {"W1\n123", 6, 6, 1}}},
        {{"W1\n123"}, {"and comes back", {click(1), press(Key_Down), press(Key_Up)}, {"W1\n123", 1, 1, 0}}},
        {{"12345\n1\n\n12345\n1\n\n12345", 100, 4},
         {"a page keeps it too",
          {press(Key_End), press(Key_PageDown), press(Key_PageDown)},
          {"12345\n1\n\n12345\n1\n\n12345", 23, 23, 6, 3}}},
    };
    for (const Row& row : rows)
        check(row.start, row.c);
}

// Ten rows of one digit each, four in view: a page is three rows, and the
// view scrolls as far as the caret went.
TEST(FieldControl, PagesMoveByTheRowsInViewLessOne) {
    const char* const lines = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9";  // row r starts at 2r
    const Case cases[] = {
        {"Page Down", {press(Key_PageDown)}, {lines, 6, 6, 3, 3}},
        {"three of them reach the last row",
         {press(Key_PageDown), press(Key_PageDown), press(Key_PageDown)},
         {lines, 18, 18, 9, 3}},
        {"a fourth stays and does not scroll",
         {press(Key_PageDown), press(Key_PageDown), press(Key_PageDown), press(Key_PageDown)},
         {lines, 18, 18, 9, 0}},
        {"Page Up from the end", {ctrl(Key_End), press(Key_PageUp)}, {lines, 13, 13, 6, -3}},
        {"Page Up near the top stops at the first row", {click(3), press(Key_PageUp)}, {lines, 1, 1, 0, -1}},
        {"Shift+Page Down selects", {shift(Key_PageDown)}, {lines, 0, 6, 3, 3}},
        {"named page moves", {go(Move::PageDown), go(Move::PageDown, true), go(Move::PageUp)}, {lines, 6, 6, 3, -3}},
    };
    for (const Case& c : cases)
        check({lines, 100, 4}, c);
    // One row in view still pages by a row.
    check({lines, 100, 1}, {"one row in view", {press(Key_PageDown)}, {lines, 2, 2, 1, 1}});
}

TEST(FieldControl, ReadOnlyRefusesEditsButMovesAndSelects) {
    const Case cases[] = {
        {"typing", {type("9")}, {kThreeLines, 0, 0}},
        {"typing over a selection keeps it", {shift(Key_Right), type("9")}, {kThreeLines, 0, 1}},
        {"Backspace, Delete and Enter",
         {press(Key_End), press(Key_Backspace), press(Key_Delete), press(Key_Return),
          press(Key_Enter, Qt::KeypadModifier), ctrl(Key_Backspace), ctrl(Key_Delete)},
         {kThreeLines, 3, 3}},
        {"Backspace on a selection", {shift(Key_End), press(Key_Backspace)}, {kThreeLines, 0, 3}},
        {"the user's keys then Shift+Left",
         {type("9"), press(Key_Delete), press(Key_Return), press(Key_End), press(Key_Backspace), shift(Key_Left)},
         {kThreeLines, 3, 2}},
        {"moves and selects", {press(Key_Down), shift(Key_End)}, {kThreeLines, 4, 8}},
        {"Ctrl+A", {ctrl(Key_A)}, {kThreeLines, 0, 11}},
        {"the program still edits, Ctrl+Z does not undo it",
         {insert("5"), ctrl(Key_Z)},
         {"5123\n4567\n89", 1, 1, -1, 0, History::Undo}},
        {"the program's undo does", {insert("5"), undo}, {kThreeLines, 0, 0, -1, 0, History::Redo}},
    };
    for (const Case& c : cases)
        check({kThreeLines, 100, 10, true}, c);
}

// Typing merges into one undo step while each character follows the last;
// any other edit is a step of its own.
TEST(FieldControl, UndoAndRedo) {
    const Case cases[] = {
        {"nothing to undo", {ctrl(Key_Z)}, {kThreeLines, 0, 0, -1, 0, History::Empty}},
        {"typing is one step", {type("abc"), ctrl(Key_Z)}, {kThreeLines, 0, 0, -1, 0, History::Redo}},
        {"and comes back whole",
         {type("abc"), ctrl(Key_Z), ctrl(Key_Y)},
         {"abc123\n4567\n89", 3, 3, -1, 0, History::Undo}},
        {"Ctrl+Shift+Z redoes", {type("ab"), ctrl(Key_Z), ctrlShift(Key_Z)}, {"ab123\n4567\n89", 2, 2}},
        {"Enter ends the typing's step",
         {type("ab"), press(Key_Return), type("c"), ctrl(Key_Z)},
         {"ab\n123\n4567\n89", 3, 3}},
        {"typing where it ended still merges",
         {type("ab"), press(Key_Left), press(Key_Right), type("c"), ctrl(Key_Z)},
         {kThreeLines, 0, 0, -1, 0, History::Redo}},
        {"typing elsewhere is a step of its own",
         {type("ab"), press(Key_Left), type("c"), ctrl(Key_Z)},
         {"ab123\n4567\n89", 1, 1, -1, 0, History::Both}},
        {"typing over a selection, undone, puts the selection's text back",
         {shift(Key_Right), type("xy"), ctrl(Key_Z)},
         {kThreeLines, 1, 1, -1, 0, History::Redo}},
        {"a deleted selection comes back, the caret after it",
         {shift(Key_Down), press(Key_Delete), ctrl(Key_Z)},
         {kThreeLines, 4, 4}},
        {"an insert is a step of its own",
         {insert("99"), type("1"), ctrl(Key_Z)},
         {"99123\n4567\n89", 2, 2, -1, 0, History::Both}},
        {"undo twice, then redo once",
         {type("ab"), press(Key_Backspace), ctrl(Key_Z), ctrl(Key_Z), ctrl(Key_Y)},
         {"ab123\n4567\n89", 2, 2, -1, 0, History::Both}},
        {"an edit after undo forgets the redo",
         {type("ab"), ctrl(Key_Z), type("c"), ctrl(Key_Y)},
         {"c123\n4567\n89", 1, 1, -1, 0, History::Undo}},
        {"a replaced whole text comes back", {ctrl(Key_A), type("56"), ctrl(Key_Z)}, {kThreeLines, 11, 11}},
        {"and is replaced again", {ctrl(Key_A), type("56"), ctrl(Key_Z), ctrl(Key_Y)}, {"56", 2, 2}},
    };
    for (const Case& c : cases)
        check({kThreeLines}, c);
}

// The keys the control leaves to others (handled false: the widget passes
// them on) and those it claims before the window's shortcuts (taken). A key
// left alone changes nothing.
TEST(FieldControl, KeysItTakesAndKeysItLeavesAlone) {
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        bool handled;
        bool taken;
    };
    const Key keys[] = {
        {"Tab: the focus chain's", Key_Tab, Qt::NoModifier, "\t", false, false},
        {"Shift+Tab", Key_Backtab, kShift, "", false, false},
        {"Ctrl+Tab", Key_Tab, kCtrl, "", false, false},
        {"Ctrl+X", Key_X, kCtrl, "x", false, false},
        {"Ctrl+C", Key_C, kCtrl, "c", false, false},
        {"Ctrl+V", Key_V, kCtrl, "v", false, false},
        {"Shift+Delete cuts", Key_Delete, kShift, "", false, false},
        {"Shift+Insert pastes", Key_Insert, kShift, "", false, false},
        {"Ctrl+Insert copies", Key_Insert, kCtrl, "", false, false},
        {"Alt+Left", Key_Left, Qt::AltModifier, "", false, false},
        {"Alt+Backspace", Key_Backspace, Qt::AltModifier, "", false, false},
        {"Alt+letter: a menu's", Key_F, Qt::AltModifier, "f", false, false},
        {"Ctrl+letter", Key_B, kCtrl, "b", false, false},
        {"Meta+letter", Key_B, Qt::MetaModifier, "b", false, false},
        {"Escape", Key_Escape, Qt::NoModifier, "\x1b", false, false},
        {"F1", Key_F1, Qt::NoModifier, "", false, false},
        {"Ctrl+A", Key_A, kCtrl, "a", true, true},
        {"Ctrl+Z", Key_Z, kCtrl, "z", true, true},
        {"Ctrl+Y", Key_Y, kCtrl, "y", true, true},
        {"Left", Key_Left, Qt::NoModifier, "", true, true},
        {"Ctrl+Shift+Home", Key_Home, kCtrlShift, "", true, true},
        {"Ctrl+Backspace", Key_Backspace, kCtrl, "", true, true},
        {"keypad Enter", Key_Enter, Qt::KeypadModifier, "\r", true, true},
        {"a digit", Key_7, Qt::NoModifier, "7", true, true},
        {"a keypad digit", Key_7, Qt::KeypadModifier, "7", true, true},
        {"a capital", Key_E, kShift, "E", true, true},
    };
    for (const Key& k : keys) {
        Field field(QString::fromUtf8(kThreeLines));
        FieldControl& control = field.control;
        control.setSelection(0, 1);  // a cut, had it been taken, would show
        const QString text = QString::fromUtf8(k.text);
        EXPECT_EQ(control.takesKey(k.key, k.modifiers, text), k.taken) << k.name;
        EXPECT_EQ(control.key(k.key, k.modifiers, text).handled, k.handled) << k.name;
        if (!k.handled) {
            EXPECT_EQ(control.text().toStdString(), kThreeLines) << k.name;
            EXPECT_EQ(std::make_pair(control.anchor(), control.position()), std::make_pair(qsizetype{0}, qsizetype{1}))
                << k.name;
        }
    }
    // A read-only field still takes typing, so that the window's shortcuts
    // do not fire on it; the keys do nothing.
    Field readOnly(QStringLiteral("1"));
    readOnly.control.setReadOnly(true);
    EXPECT_TRUE(readOnly.control.takesKey(Key_7, Qt::NoModifier, QStringLiteral("7")));
    EXPECT_TRUE(readOnly.control.key(Key_7, Qt::NoModifier, QStringLiteral("7")).handled);
}

// What each call tells the view: an edit shows itself; a placed caret is
// brought into view even where it was; only a moved caret or selection is
// told to assistive technology; a key that did nothing asks for nothing.
TEST(FieldControl, OutcomesTellTheViewWhatToShow) {
    struct Row {
        const char* name;
        std::vector<Step> before;
        Step step;
        bool textChanged, caretPlaced, selectionChanged;
        qsizetype scrollRows;
    };
    const Row rows[] = {
        {"a move", {}, press(Key_Right), false, true, true, 0},
        {"a move that stays", {}, press(Key_Left), false, true, false, 0},
        {"a collapse where the caret is", {shift(Key_Right)}, press(Key_Right), false, true, true, 0},
        {"select all again", {ctrl(Key_A)}, ctrl(Key_A), false, true, false, 0},
        {"Up on the first row", {}, press(Key_Up), false, false, false, 0},
        {"Backspace at the start", {}, press(Key_Backspace), false, false, false, 0},
        {"Ctrl+Z with nothing to undo", {}, ctrl(Key_Z), false, false, false, 0},
        {"typing", {}, type("5"), true, false, false, 0},
        {"undo", {type("5")}, ctrl(Key_Z), true, false, false, 0},
        {"Page Down", {}, press(Key_PageDown), false, true, true, 2},
    };
    for (const Row& row : rows) {
        Field field(QString::fromUtf8(kThreeLines));
        for (const Step& step : row.before)
            play(field.control, step);
        const FieldControl::Outcome outcome = play(field.control, row.step);
        EXPECT_TRUE(outcome.handled) << row.name;
        EXPECT_EQ(outcome.textChanged, row.textChanged) << row.name;
        EXPECT_EQ(outcome.caretPlaced, row.caretPlaced) << row.name;
        EXPECT_EQ(outcome.selectionChanged, row.selectionChanged) << row.name;
        EXPECT_EQ(outcome.scrollRows, row.scrollRows) << row.name;
        EXPECT_FALSE(outcome.hasEditTexts) << row.name;  // not asked for
    }
}

}  // namespace
}  // namespace vantorel
