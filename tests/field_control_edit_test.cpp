// The number field's control without a widget, its edits: read-only, undo
// and redo, the keys it takes and leaves to the window, and what each step
// tells the view (its moves: field_control_test.cpp).
#include <gtest/gtest.h>

#include "field_control_support.h"

namespace vantorel {
namespace {

using namespace field_control_testing;

// A case here passes when the text stays kThreeLines while anchor and position still follow the
// moves among its keys. Read-only binds the user's keys, not the program's calls: insert() and
// undo() still work, which the last two cases show. check() sets the flag after the text is in,
// and then plays the steps in order.
TEST(FieldControl, ReadOnlyRefusesEditsButMovesAndSelects) {
    // The removing keys start from End, at 3, where there is a character on both sides to lose; at
    // 0 Backspace would do nothing in an editable field too. In the last two cases insert("5")
    // gives "5123" with the caret at 1. Ctrl+Z goes through key() and is refused, so the step
    // stays undoable, while the undo step calls control.undo() itself and leaves a redo.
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
    // The width 100 and the 10 rows repeat Start's defaults, written out to reach its fourth
    // field, readOnly.
    for (const Case& c : cases)
        check({kThreeLines, 100, 10, true}, c);
}

// Typing merges into one undo step while each character follows the last;
// any other edit is a step of its own.
TEST(FieldControl, UndoAndRedo) {
    // Merging goes by position, not by unbroken typing: after "ab", Left and Right bring the caret
    // back to 2, so "c" joins the step and one undo removes all three. After Left alone it is at
    // 1, "c" makes "acb", and undo takes back just the "c": "ab" can still be undone and "c"
    // redone, hence Both. In "undo twice, then redo once" the undos bring back the "b" and then
    // drop "ab"; the redo returns "ab", with the Backspace still to redo.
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
    // Cases that give no history leave it Unchecked, so they compare the text and the caret but
    // say nothing of what can be undone.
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
        // The text the key event would carry. Ctrl+B comes with "b" and Escape with "\x1b", so a
        // key must be refused for its modifiers or its control character, not because the text is
        // empty.
        const char* text;
        bool handled;
        bool taken;
    };
    // standardKey() binds Redo to Ctrl+Shift+Z alone, so the Ctrl+Y row holds only if the control
    // takes that key by itself.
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
    // A new field for each key, since a handled one may change the text or the caret the next row
    // starts from.
    for (const Key& k : keys) {
        Field field(QString::fromUtf8(kThreeLines));
        FieldControl& control = field.control;
        control.setSelection(0, 1);  // a cut, had it been taken, would show
        const QString text = QString::fromUtf8(k.text);
        // Asked before key(), as Qt offers a key for shortcut override before it sends the press,
        // and while the selection is still 0 to 1.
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
    // Handled tells whose key it is, not that it changed something.
    EXPECT_TRUE(readOnly.control.key(Key_7, Qt::NoModifier, QStringLiteral("7")).handled);
}

// What each call tells the view: an edit shows itself; a placed caret is
// brought into view even where it was; only a moved caret or selection is
// told to assistive technology; a key that did nothing asks for nothing.
TEST(FieldControl, OutcomesTellTheViewWhatToShow) {
    struct Row {
        const char* name;
        // Steps that set the scene; their outcomes are dropped and just the outcome of the step
        // after them is compared.
        std::vector<Step> before;
        Step step;
        bool textChanged, caretPlaced, selectionChanged;
        qsizetype scrollRows;
    };
    // Shift+Right leaves anchor 0 and position 1; Right then collapses to 1, so the caret stays
    // but the anchor moves, and selectionChanged is true. A second Ctrl+A finds 0 to 11 already
    // selected: the caret counts as placed, the selection as unchanged. Typing moves the caret
    // from 0 to 1 yet reports textChanged alone, so selectionChanged must not be read as "the
    // caret is where it was" after an edit. Page Down goes from row 0 to row 2, the last, and asks
    // for 2 rows.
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
