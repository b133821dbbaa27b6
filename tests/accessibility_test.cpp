// The calculator window as assistive technology sees it, through Qt's own
// accessibility interfaces on the offscreen platform: every control named and
// described, the number fields readable, navigable and editable as text, and
// their changes and caret moves announced.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <map>
#include <string>
#include <vector>

#include "big_text_edit.h"
#include "frm_main.h"
#include "scripted_runtime.h"

namespace vantorel {
namespace {

std::vector<std::string> events;

void recordEvent(QAccessibleEvent* event) {
    switch (event->type()) {
    case QAccessible::TextInserted:
        events.push_back("inserted " + static_cast<QAccessibleTextInsertEvent*>(event)->textInserted().toStdString());
        break;
    case QAccessible::TextRemoved:
        events.push_back("removed " + static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved().toStdString());
        break;
    case QAccessible::TextCaretMoved:
        events.push_back("caret " + std::to_string(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition()));
        break;
    case QAccessible::ValueChanged:
        events.push_back("value");
        break;
    default:
        break;
    }
}

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        window.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    BigTextEdit* field(const char* name) { return window.findChild<BigTextEdit*>(QString::fromUtf8(name)); }
    QAccessibleInterface* of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

    runtime::ScriptedRuntime rt;
    frmMain window{rt};
};

TEST_F(Accessibility, EveryControlHasANameAndADescription) {
    struct Expected {
        QAccessible::Role role;
        const char* name;
        const char* description;
    };
    const std::map<std::string, Expected> expected = {
        {"addition", {QAccessible::Button, "Add", "Field1 + Field2 ="}},
        {"subtraktion", {QAccessible::Button, "Subtract", "Field1 - Field2 ="}},
        {"multi", {QAccessible::Button, "Multiply", "Field1 * Field2 ="}},
        {"division", {QAccessible::Button, "Divide", "Field1 : Field2 ="}},
        {"powerof", {QAccessible::Button, "Power", "Field1 ^ Field2 ="}},
        {"change", {QAccessible::Button, "Result to Field1", "Result to Field1"}},
        {"zahl1", {QAccessible::EditableText, "Field1", "The first number"}},
        {"zahl2", {QAccessible::EditableText, "Field2", "The second number; for a power, the exponent"}},
        {"result", {QAccessible::EditableText, "Result", "The exact result of the last calculation"}},
    };
    for (const auto& [name, e] : expected) {
        QAccessibleInterface* control = of(window.findChild<QWidget*>(QString::fromStdString(name)));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->role(), e.role) << name;
        EXPECT_EQ(control->text(QAccessible::Name).toStdString(), e.name);
        EXPECT_EQ(control->text(QAccessible::Description).toStdString(), e.description);
    }

    // Walking the whole tree: every button and every text is named.
    std::vector<QAccessibleInterface*> pending = {of(&window)};
    int buttons = 0;
    while (!pending.empty()) {
        QAccessibleInterface* node = pending.back();
        pending.pop_back();
        for (int k = 0; k < node->childCount(); ++k)
            pending.push_back(node->child(k));
        const QAccessible::Role role = node->role();
        if (node->state().invisible)
            continue;
        if (role == QAccessible::Button || role == QAccessible::EditableText || role == QAccessible::StaticText) {
            EXPECT_FALSE(node->text(QAccessible::Name).isEmpty())
                << "a control of role " << role << " named " << node->object()->objectName().toStdString();
            buttons += role == QAccessible::Button;
        }
    }
    EXPECT_GE(buttons, 6 + 4);  // the picture buttons and the toolbar's
}

TEST_F(Accessibility, AFieldIsReadNavigatedAndEditedAsText) {
    BigTextEdit* zahl1 = field("zahl1");
    zahl1->setPlainText(QStringLiteral("12345.678"));
    QAccessibleInterface* control = of(zahl1);
    QAccessibleTextInterface* text = control->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(control->text(QAccessible::Value), "12345.678");
    EXPECT_EQ(text->characterCount(), 9);
    EXPECT_EQ(text->text(2, 5), "345");

    text->setCursorPosition(4);
    EXPECT_EQ(zahl1->cursorPosition(), 4);
    EXPECT_EQ(text->cursorPosition(), 4);
    text->setSelection(0, 1, 3);
    EXPECT_EQ(zahl1->selectedText(), "23");
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 3));
    EXPECT_EQ(text->selectionCount(), 1);
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);

    EXPECT_EQ(text->textAtOffset(3, QAccessible::CharBoundary, &start, &end), "4");
    EXPECT_EQ(text->textBeforeOffset(3, QAccessible::CharBoundary, &start, &end), "3");
    EXPECT_EQ(text->textAfterOffset(3, QAccessible::CharBoundary, &start, &end), "5");
    EXPECT_EQ(text->textAtOffset(3, QAccessible::LineBoundary, &start, &end), "12345.678");  // one row

    // Character boxes and points agree, inside the field.
    const QRect box = text->characterRect(2);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(QRect(zahl1->mapToGlobal(QPoint(0, 0)), zahl1->size()).contains(box));
    EXPECT_EQ(text->offsetAtPoint(box.center() - QPoint(box.width() / 4, 0)), 2);
    EXPECT_GT(text->characterRect(3).left(), box.left());

    QAccessibleEditableTextInterface* editable = control->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    editable->insertText(0, QStringLiteral("9"));
    EXPECT_EQ(zahl1->toPlainText(), "912345.678");
    editable->replaceText(0, 1, QStringLiteral("0"));
    EXPECT_EQ(zahl1->toPlainText(), "012345.678");
    editable->deleteText(0, 1);
    EXPECT_EQ(zahl1->toPlainText(), "12345.678");
    // A field that takes no edits takes none from assistive technology either.
    zahl1->setReadOnly(true);
    EXPECT_TRUE(control->state().readOnly);
    editable->insertText(0, QStringLiteral("9"));
    EXPECT_EQ(zahl1->toPlainText(), "12345.678");
}

// A number of ten million digits: rows and ranges are answered without a copy
// of the whole text (the value is the field's own text, shared).
TEST_F(Accessibility, ALongNumberIsReadInRanges) {
    BigTextEdit* result = field("result");
    QString digits(10'000'000, QLatin1Char('7'));
    digits[5'000'000] = QLatin1Char('1');
    result->setPlainText(digits);
    QAccessibleInterface* control = of(result);
    QAccessibleTextInterface* text = control->textInterface();
    EXPECT_EQ(text->characterCount(), 10'000'000);
    EXPECT_EQ(text->text(4'999'999, 5'000'002), "717");
    EXPECT_EQ(control->text(QAccessible::Value).constData(), result->toPlainText().constData());
    int start = -1, end = -1;
    const QString row = text->textAtOffset(5'000'000, QAccessible::LineBoundary, &start, &end);
    EXPECT_LE(start, 5'000'000);
    EXPECT_GT(end, 5'000'000);
    EXPECT_LT(row.size(), 200);  // one row of the field's width
    EXPECT_EQ(row.size(), end - start);
    // Each unit at the end, where a reader's question once never returned (a
    // hang ends in the test's time-out; the pace is for a benchmark).
    for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                                QAccessible::ParagraphBoundary, QAccessible::LineBoundary}) {
        text->textAtOffset(10'000'000, boundary, &start, &end);
        EXPECT_EQ(end, 10'000'000) << boundary;
        text->textBeforeOffset(10'000'000, boundary, &start, &end);
        text->textAfterOffset(10'000'000, boundary, &start, &end);
        EXPECT_EQ(start, 10'000'000) << boundary;
    }
}

// What a screen reader asks as it reads and moves: at every offset from 0 to
// the length, for every kind of unit, the unit there, before and after it are
// neighbours, each holds its text, and the attribute run covers the offset (a
// reader reads a field run by run: an empty run lost the last character).
TEST_F(Accessibility, EveryUnitIsAnsweredAtEveryOffset) {
    const QAccessible::TextBoundaryType boundaries[] = {QAccessible::CharBoundary,     QAccessible::WordBoundary,
                                                        QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                                                        QAccessible::LineBoundary,     QAccessible::NoBoundary};
    BigTextEdit* result = field("result");
    QAccessibleTextInterface* text = of(result)->textInterface();
    for (const char* value : {"Result", "12352.5", "", "1. 2\n\n34 5",
                              "7777777777777777777777777777777777777777777777777777777777777777777777"}) {
        result->setPlainText(QString::fromUtf8(value));
        const int count = text->characterCount();
        for (int offset = 0; offset <= count; ++offset) {
            const std::string where = '"' + std::string(value) + "\" at " + std::to_string(offset);
            int start = -1, end = -1;
            EXPECT_EQ(text->attributes(offset, &start, &end), QString()) << where;
            EXPECT_TRUE(start == 0 && end == count) << where << ": attribute run " << start << ".." << end;
            for (const QAccessible::TextBoundaryType boundary : boundaries) {
                const std::string what = where + ", boundary " + std::to_string(boundary);
                const QString at = text->textAtOffset(offset, boundary, &start, &end);
                EXPECT_EQ(at, text->text(start, end)) << what;
                if (offset < count)
                    EXPECT_TRUE(start <= offset && offset < end) << what << ": " << start << ".." << end;
                else
                    EXPECT_TRUE(end == count && start <= end) << what << ": " << start << ".." << end;
                const int atStart = start, atEnd = end;
                const QString before = text->textBeforeOffset(offset, boundary, &start, &end);
                EXPECT_EQ(before, text->text(start, end)) << what;
                EXPECT_EQ(end, atStart) << what << ": before";
                const QString after = text->textAfterOffset(offset, boundary, &start, &end);
                EXPECT_EQ(after, text->text(start, end)) << what;
                EXPECT_EQ(start, atEnd) << what << ": after";
            }
        }
    }
    // A reader's whole text, run by run and character by character.
    result->setPlainText(QStringLiteral("12352.5"));
    QString read;
    for (int offset = 0, start = 0, end = 0; offset < text->characterCount(); offset = end) {
        text->attributes(offset, &start, &end);
        ASSERT_GT(end, offset);
        read += text->text(offset, end);
    }
    EXPECT_EQ(read, "12352.5");
}

TEST_F(Accessibility, ChangesAndCaretMovesAreAnnounced) {
    // Qt hands events on only while a bridge to assistive technology is
    // active: tests/atspi_test.sh runs this under a real AT-SPI bus.
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 500))  // the bridge connects on its own time
        GTEST_SKIP() << "no assistive technology bridge (offscreen): run by atspi_test.sh";
    events.clear();
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(recordEvent);
    BigTextEdit* zahl2 = field("zahl2");
    zahl2->setPlainText(QStringLiteral("250"));
    zahl2->setSelection(1, 1);
    zahl2->setSelection(0, 2);
    zahl2->insertText(QStringLiteral("9"));
    QAccessible::installUpdateHandler(previous);
    const std::vector<std::string> expected = {"value",      "caret 0",    "caret 1", "caret 2",
                                               "removed 25", "inserted 9", "value",   "caret 1"};
    EXPECT_EQ(events, expected);
}

}  // namespace
}  // namespace vantorel
