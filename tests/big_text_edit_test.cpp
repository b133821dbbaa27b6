// The calculator's number field as a widget: keys reaching its control through
// the platform's bindings and the view's size (the editing rules themselves are
// field_control_test's tables), the clipboard interface the Edit menu uses,
// signals, focus, scrolling, the mouse, wrapping that stays right through
// edits, and a ten-million-digit text.
#include "big_text_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

using vantorel::BigTextEdit;

namespace {

// A shown field of the given size; wide enough by default that nothing wraps.
std::unique_ptr<BigTextEdit> makeField(const QString& text, int width = 600, int height = 200) {
    auto field = std::make_unique<BigTextEdit>();
    field->resize(width, height);
    field->setPlainText(text);
    field->show();
    return field;
}

// One key of a sequence: a key with modifiers, or text typed character by character.
struct Key {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const char* text = nullptr;
};
Key press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { return {key, modifiers, nullptr}; }
Key type(const char* text) { return {Qt::Key_unknown, Qt::NoModifier, text}; }

void send(QWidget* widget, const std::vector<Key>& keys) {
    for (const Key& key : keys) {
        if (key.text)
            QTest::keyClicks(widget, QString::fromUtf8(key.text));
        else
            QTest::keyClick(widget, key.key, key.modifiers);
    }
}

// The start of every row, found as the user would: Ctrl+Home, then Down with the column at 0.
std::vector<qsizetype> rowStarts(BigTextEdit& field) {
    std::vector<qsizetype> starts;
    QTest::keyClick(&field, Qt::Key_Home, Qt::ControlModifier);
    starts.push_back(field.cursorPosition());
    for (qsizetype row = 1; row < field.rowCount(); ++row) {
        QTest::keyClick(&field, Qt::Key_Down);
        starts.push_back(field.cursorPosition());
    }
    return starts;
}

const qsizetype kSelectionNone = -1;

struct KeyCase {
    const char* name;
    std::vector<Key> keys;
    const char* text;
    qsizetype anchor;  // kSelectionNone: no selection, anchor == position
    qsizetype position;
};

// "123\n4567\n89": three rows, the caret starting at 0. What the widget brings
// to its control: the platform's standard keys, the modifiers and the keypad
// of real key events, and a page of the viewport's height.
const KeyCase kKeyCases[] = {
    {"TypeAtStart", {type("x")}, "x123\n4567\n89", kSelectionNone, 1},
    {"KeypadEnterSplitsTheLine",
     {press(Qt::Key_Right), press(Qt::Key_Enter, Qt::KeypadModifier)},
     "1\n23\n4567\n89",
     kSelectionNone,
     2},
    {"ShiftDownExtends", {press(Qt::Key_Down, Qt::ShiftModifier)}, "123\n4567\n89", 0, 4},
    {"CtrlShiftRightSelectsAWord",
     {press(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier)},
     "123\n4567\n89",
     0,
     4},
    {"CtrlASelectsAll", {press(Qt::Key_A, Qt::ControlModifier)}, "123\n4567\n89", 0, 11},
    {"CtrlAThenTypeReplacesAll", {press(Qt::Key_A, Qt::ControlModifier), type("5")}, "5", kSelectionNone, 1},
    {"PageDownReachesLastRow", {press(Qt::Key_PageDown)}, "123\n4567\n89", kSelectionNone, 9},
    {"PageUpKeepsColumn",
     {press(Qt::Key_End, Qt::ControlModifier), press(Qt::Key_PageUp)},
     "123\n4567\n89",
     kSelectionNone,
     2},
    {"CtrlZUndoesTyping", {type("abc"), press(Qt::Key_Z, Qt::ControlModifier)}, "123\n4567\n89", kSelectionNone, 0},
    {"CtrlYRedoes",
     {type("ab"), press(Qt::Key_Z, Qt::ControlModifier), press(Qt::Key_Y, Qt::ControlModifier)},
     "ab123\n4567\n89",
     kSelectionNone,
     2},
    {"ClipboardKeysLeftToTheWindow",
     {press(Qt::Key_A, Qt::ControlModifier), press(Qt::Key_X, Qt::ControlModifier),
      press(Qt::Key_V, Qt::ControlModifier), press(Qt::Key_C, Qt::ControlModifier)},
     "123\n4567\n89",
     0,
     11},
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class KeySequence : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeySequence, LeavesTextAndSelection) {
    const KeyCase& c = GetParam();
    auto field = makeField(QStringLiteral("123\n4567\n89"));
    send(field.get(), c.keys);
    EXPECT_EQ(field->toPlainText().toStdString(), c.text);
    EXPECT_EQ(field->cursorPosition(), c.position);
    EXPECT_EQ(field->anchorPosition(), c.anchor == kSelectionNone ? c.position : c.anchor);
    EXPECT_EQ(field->hasSelection(), c.anchor != kSelectionNone);
}

INSTANTIATE_TEST_SUITE_P(BigTextEdit, KeySequence, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

TEST(BigTextEdit, KeepsTheUsersLineBreaksExactly) {
    for (const QString& text : {QString(), QStringLiteral("\n"), QStringLiteral("12\n\n34\n"),
                                QStringLiteral("\n\n-1.5\n"), QStringLiteral("7")}) {
        auto field = makeField(text, 80);
        EXPECT_EQ(field->toPlainText(), text);
        field->selectAll();
        EXPECT_EQ(field->selectedText(), text);
        // Each line break starts a row; the empty text still has one.
        EXPECT_GE(field->rowCount(), text.count(QLatin1Char('\n')) + 1) << text.toStdString();
    }
}

TEST(BigTextEdit, SelectionInterfaceOfTheEditMenu) {
    auto field = makeField(QStringLiteral("12345\n678"));
    QSignalSpy changed(field.get(), &BigTextEdit::textChanged);

    field->setSelection(7, 2);
    EXPECT_TRUE(field->hasSelection());
    EXPECT_EQ(field->cursorPosition(), 2);
    EXPECT_EQ(field->selectedText(), QStringLiteral("345\n6"));
    EXPECT_EQ(changed.count(), 0);

    field->removeSelectedText();
    EXPECT_EQ(field->toPlainText(), QStringLiteral("1278"));
    EXPECT_FALSE(field->hasSelection());
    EXPECT_EQ(field->cursorPosition(), 2);
    EXPECT_EQ(changed.count(), 1);

    field->insertText(QStringLiteral("9\n0"));  // at the caret
    EXPECT_EQ(field->toPlainText(), QStringLiteral("129\n078"));
    EXPECT_EQ(field->cursorPosition(), 5);

    field->setSelection(0, 3);  // replaces the selection
    field->insertText(QStringLiteral("x"));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("x\n078"));
    EXPECT_EQ(field->cursorPosition(), 1);
    EXPECT_EQ(changed.count(), 3);

    field->setSelection(-5, 1000);  // clamped to the text
    EXPECT_EQ(field->selectedText(), QStringLiteral("x\n078"));

    field->undo();
    EXPECT_EQ(field->toPlainText(), QStringLiteral("129\n078"));
    field->undo();
    field->undo();
    EXPECT_EQ(field->toPlainText(), QStringLiteral("12345\n678"));
    EXPECT_FALSE(field->isUndoAvailable());
}

TEST(BigTextEdit, ReadOnlyRefusesEditsButMovesAndSelects) {
    auto field = makeField(QStringLiteral("123"));
    field->setReadOnly(true);
    QSignalSpy changed(field.get(), &BigTextEdit::textChanged);
    send(field.get(), {type("9"), press(Qt::Key_Delete), press(Qt::Key_Return), press(Qt::Key_End),
                       press(Qt::Key_Backspace), press(Qt::Key_Left, Qt::ShiftModifier)});
    EXPECT_EQ(field->toPlainText(), QStringLiteral("123"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(field->selectedText(), QStringLiteral("3"));

    // The window writes a read-only result field through the program, not the keys.
    field->setPlainText(QStringLiteral("42"));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("42"));
    EXPECT_TRUE(field->isReadOnly());
}

TEST(BigTextEdit, SetPlainTextForgetsUndo) {
    auto field = makeField(QStringLiteral("1"));
    QTest::keyClicks(field.get(), QStringLiteral("23"));
    field->setPlainText(QStringLiteral("5"));
    QTest::keyClick(field.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("5"));
}

TEST(BigTextEdit, TabMovesTheFocusAndInsertsNothing) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new BigTextEdit(QStringLiteral("1"));
    auto* second = new BigTextEdit(QStringLiteral("2"));
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());

    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(first->toPlainText(), QStringLiteral("1"));
    EXPECT_EQ(second->toPlainText(), QStringLiteral("2"));
}

// The window routes Ctrl+C/X/V through its Edit menu: the field must neither
// claim them as shortcut overrides nor accept them as key presses.
TEST(BigTextEdit, ClipboardKeysAreNotTaken) {
    auto field = makeField(QStringLiteral("12"));
    for (Qt::Key key : {Qt::Key_C, Qt::Key_X, Qt::Key_V}) {
        QKeyEvent override(QEvent::ShortcutOverride, key, Qt::ControlModifier);
        QApplication::sendEvent(field.get(), &override);
        EXPECT_FALSE(override.isAccepted()) << key;
        QKeyEvent pressed(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(field.get(), &pressed);
        EXPECT_FALSE(pressed.isAccepted()) << key;
    }
    QKeyEvent selectAll(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(field.get(), &selectAll);
    EXPECT_TRUE(selectAll.isAccepted());
}

TEST(BigTextEdit, ToolTipGivesTheLengthPastSixtyCharacters) {
    auto field = makeField(QString(60, QLatin1Char('9')));
    EXPECT_TRUE(field->toolTip().isEmpty());
    QTest::keyClick(field.get(), Qt::Key_1);
    EXPECT_EQ(field->toolTip(), QStringLiteral("61 characters"));
    QTest::keyClick(field.get(), Qt::Key_Backspace);
    EXPECT_TRUE(field->toolTip().isEmpty());
    field->setPlainText(QString(1234567, QLatin1Char('8')));
    EXPECT_EQ(field->toolTip(), QStringLiteral("1,234,567 characters"));
}

TEST(BigTextEdit, WrapsDigitsAtTheViewportWidth) {
    const qsizetype n = 1000;
    auto field = makeField(QString(n, QLatin1Char('5')), 200);
    QTest::keyClick(field.get(), Qt::Key_End);
    const qsizetype perRow = field->cursorPosition();
    const qreal digit = QFontMetricsF(field->font()).horizontalAdvance(QLatin1Char('5'));
    const int width = field->viewport()->width();
    ASSERT_GT(perRow, 0);
    EXPECT_LE(qreal(perRow) * digit, width);
    EXPECT_GT(qreal(perRow + 1) * digit, width - 10);  // only the small margins are left over
    EXPECT_EQ(field->rowCount(), (n + perRow - 1) / perRow);

    // The caret after End sits at the row's end; typing there inserts at that position.
    QTest::keyClick(field.get(), Qt::Key_7);
    EXPECT_EQ(field->toPlainText().indexOf(QLatin1Char('7')), perRow);
    QTest::keyClick(field.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(field.get(), Qt::Key_Home);
    EXPECT_EQ(field->cursorPosition() % perRow, 0);
    EXPECT_EQ(field->toPlainText(),
              QString(perRow, QLatin1Char('5')) + QLatin1Char('7') + QString(n - perRow, QLatin1Char('5')));

    // A narrower field has more rows, and no row is lost for the text.
    field->resize(120, 200);
    QTest::keyClick(field.get(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(field.get(), Qt::Key_End);
    const qsizetype narrowRow = field->cursorPosition();
    EXPECT_LT(narrowRow, perRow);
    EXPECT_EQ(field->rowCount(), (n + 1 + narrowRow - 1) / narrowRow);
}

// The field's rows through its edits, undo and redo: after each, the caret's
// walk down the rows (rowLayout's own edits are a table in field_model_test)
// finds the row starts of a fresh field holding the same text.
TEST(BigTextEdit, RowsAfterEditsMatchAFreshField) {
    QString digits;
    for (int i = 0; i < 500; ++i)
        digits += QLatin1Char(char('0' + (i * 7) % 10));
    auto field = makeField(digits, 150);
    const auto expectFreshRows = [&field](const QString& text, const char* what) {
        ASSERT_EQ(field->toPlainText(), text) << what;
        auto fresh = makeField(text, 150);
        EXPECT_EQ(rowStarts(*field), rowStarts(*fresh)) << what;
    };
    QString text = digits;
    field->setSelection(40, 40);
    field->insertText(QStringLiteral("WWW"));
    expectFreshRows(text.insert(40, QStringLiteral("WWW")), "wide letters inside a row");
    field->setSelection(300, 300);
    field->insertText(QStringLiteral("\n"));
    expectFreshRows(text.insert(300, QLatin1Char('\n')), "line break");
    const QString beforeDelete = text;
    field->setSelection(280, 310);
    field->insertText(QString());
    expectFreshRows(text.remove(280, 30), "delete across the line break");
    field->undo();
    expectFreshRows(beforeDelete, "undo");
    field->redo();
    expectFreshRows(text, "redo");
}

// A page moves the view as far as the caret, so the caret keeps its place in
// the view; a caret moved out of view by the scroll bar comes back into it.
TEST(BigTextEdit, PageDownScrollsTheViewWithTheCaret) {
    QString lines;
    for (int i = 0; i < 100; ++i)
        lines += QStringLiteral("%1\n").arg(i % 10);
    auto field = makeField(lines);
    QScrollBar* bar = field->verticalScrollBar();
    QTest::keyClick(field.get(), Qt::Key_PageDown);
    const qsizetype caretRow = field->cursorPosition() / 2;  // two characters a row
    EXPECT_GT(caretRow, 1);
    EXPECT_EQ(bar->value(), caretRow);
    QTest::keyClick(field.get(), Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), field->cursorPosition() / 2);

    bar->setValue(bar->maximum());
    QTest::keyClick(field.get(), Qt::Key_Left);
    const qsizetype row = field->cursorPosition() / 2;
    EXPECT_GE(row, bar->value());
    EXPECT_LT(row, bar->value() + bar->pageStep());
}

TEST(BigTextEdit, MouseClickShiftClickAndDoubleClickSelect) {
    auto field = makeField(QStringLiteral("123\n4567\n89"));
    const qreal line = QFontMetricsF(field->font()).lineSpacing();
    const int secondRowY = int(4 + line * 1.5);
    QTest::mouseClick(field->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(500, secondRowY));
    EXPECT_EQ(field->cursorPosition(), 8);  // past the row's end: before its line break
    QTest::mouseClick(field->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(1, 2));
    EXPECT_EQ(field->selectedText(), QStringLiteral("123\n4567"));
    QTest::mouseDClick(field->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, secondRowY));
    EXPECT_EQ(field->selectedText(), QStringLiteral("4567"));
}

TEST(BigTextEdit, TenMillionDigits) {
    const qsizetype n = 10'000'000;
    QString digits(n, QLatin1Char('3'));
    auto field = makeField(digits, 300, 150);
    field->repaint();
    QTest::keyClick(field.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(field->cursorPosition(), n);
    EXPECT_EQ(field->verticalScrollBar()->value(), field->verticalScrollBar()->maximum());
    QTest::keyClick(field.get(), Qt::Key_4);
    field->repaint();
    digits += QLatin1Char('4');
    EXPECT_TRUE(field->toPlainText() == digits);
    QTest::keyClick(field.get(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(field.get(), Qt::Key_Minus);
    EXPECT_TRUE(field->toPlainText() == QLatin1Char('-') + digits);
    EXPECT_EQ(field->toolTip(), QStringLiteral("10,000,002 characters"));
}

}  // namespace
