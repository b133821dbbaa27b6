// The number field's control without a widget, its moves: each table starts a
// control on a text laid out at a width, plays keys, moves, clicks and edits
// on it, and compares the text, the selection and the caret's row it leaves
// (its edits, undo and the keys it takes: field_control_edit_test.cpp). What
// only the widget does (painting, scrolling, signals, the platform's keys) is
// big_text_edit_test's; how the control keeps its text, field_model_test's.
#include <gtest/gtest.h>

#include "field_control_support.h"

namespace vantorel {
namespace {

using namespace field_control_testing;

// The text is laid out far wider than its longest row, so rows end at line breaks alone and no
// position can belong to two rows. Row 0 holds positions 0 to 3, row 1 holds 4 to 8 and row 2
// holds 9 to 11, where 3 and 8 lie before a break and 11 is the text's end. An expected pair is
// anchor, then position: equal when nothing is selected, and anchor above position when the
// selection was made backwards.
TEST(FieldControl, KeysOnThreeLines) {
    // In "the column survives a short row" the caret goes 4, 8, 11, 8: End sets x 4, the last row
    // is 2 wide and clamps it, and Up finds x 4 again. Page Up from 11 asks for nine rows, gets
    // the two there are, and lands at 2 with a scroll of -2. Ctrl+Left in "12352.5" goes from 7 to
    // 6 and then 5, as the point is a word of its own. With a selection, Ctrl+Backspace removes
    // that and no word besides, and a plain Left or Right goes to its edge instead of moving on by
    // a character.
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
    // The braces give the text alone, so the width is 100, ten rows are in view and the field is
    // editable. An expected scroll left out is 0 and is still compared, so a case also fails when
    // its last key scrolls without being a page key.
    for (const Case& c : cases)
        check({kThreeLines}, c);
}

// "1234567890" four a row: rows [0, 4), [4, 8), [8, 10). Positions 4 and 8 are
// wrap points: the lower row's start, or after End the upper row's end.
TEST(FieldControl, KeysAtWrapPoints) {
    // The digits are 1 wide each, so a width of 4 holds exactly four of them and the wraps fall at
    // 4 and 8 with no room left over.
    const char* const digits = "1234567890";
    // The third number expected is the row, which tells the two sides of a wrap point apart: End
    // gives 4 on row 0, while Left from 5 gives 4 on row 1. Home depends on that side, going to 0
    // from the first and staying at 4 from the second. Right from the row's end goes to 5, since 4
    // on the lower row would be the same position. Delete there removes the "5" and leaves
    // position 4, now shown on row 1: the edit drops the caret's hold on the upper row. Down from
    // End keeps x 4, which is row 1's end, 8.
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
    // After an edit the rows are laid out anew at the same width, so the row expected is one of
    // the edited text: "1234x567890" puts position 5 on row 1.
    for (const Case& c : cases)
        check({digits, 4}, c);

    // A full row before a line break: the break belongs to that row, End stops before it.
    check({"1234\n56", 4}, {"End before a break that ends a full row", {press(Key_End)}, {"1234\n56", 4, 4, 0}});
    // The break at index 4 is part of row 0, so row 1 starts at 5. Down carries x 4 into "56",
    // which is 2 wide, and clamps to 7, the text's end.
    check({"1234\n56", 4}, {"then Down", {press(Key_End), press(Key_Down)}, {"1234\n56", 7, 7, 1}});
}

// Up, Down and the pages keep to the x where the first of them started,
// across shorter rows; any other move forgets it.
TEST(FieldControl, UpAndDownKeepTheGoalX) {
    // Each row brings its own start, as the texts, the widths and the rows in view differ from
    // case to case.
    struct Row {
        Start start;
        Case c;
    };
    // In the first text the rows start at 0, 6, 8 and 9. End sets x 5, and Down goes to 7, 8 and
    // then 14, which is 9 + 5. With a Left after the first Down the caret is at 6, x 0, and the
    // same way down ends at 9. In "W1" the W is 3 wide, so position 1 lies at x 3, and Down lands
    // after three digits, at 3 + 3 = 6; a goal kept as a column would give 4. In the paged text
    // the caret goes from row 0 to 3 to 6, from 5 to 14 to 23.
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
    // No break follows the last digit, so the text's end is 19, on row 9 at x 1.
    const char* const lines = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9";  // row r starts at 2r
    // The scroll compared is the last step's alone: three pages go through rows 3, 6 and 9 and
    // expect 3, not 9, and the fourth, with nowhere to go, expects 0. Page Up from 19 keeps x 1
    // and lands on row 6, at 12 + 1 = 13. From 3, on row 1, one row is left above, so the scroll
    // is -1 rather than -3. In "named page moves" the selection runs from 6 to 12, and the plain
    // PageUp starts from the caret at 12, not from the selection's start, which would have led to
    // row 0.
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
    // The 100 stands here to reach the third field, the rows in view; the rows are one digit wide,
    // so the width breaks none of them.
    for (const Case& c : cases)
        check({lines, 100, 4}, c);
    // One row in view still pages by a row.
    check({lines, 100, 1}, {"one row in view", {press(Key_PageDown)}, {lines, 2, 2, 1, 1}});
}

}  // namespace
}  // namespace vantorel
