// The number field's model without a widget: where its rows break, its undo
// history and word stops, as plain tables, and how the field's control keeps
// its text: edited in place, handed over without a copy, unchanged when
// memory runs out.
//
// For that last, memory is capped per allocation (allocation_cap.h), armed
// only around the edit; under AddressSanitizer, which keeps malloc to itself,
// that test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "allocation_cap.h"
#include "edit_history.h"
#include "field_advances.h"
#include "field_control.h"
#include "row_layout.h"
#include "text_units.h"

namespace vantorel {
namespace {

using testing_support::testAdvances;

RowLayout laidOut(const QString& text, qreal width) {
    RowLayout layout(text);
    layout.setAdvances(testAdvances(), [](QChar) { return 2.0; });
    layout.rebuild();
    layout.layout(width);
    return layout;
}

// A field's control on `text`, its rows wrapping at `width`, driven by its
// named moves and edits (keys are field_control_test's).
struct Control {
    explicit Control(const QString& text, qreal wrapAt = 100) : width(wrapAt) {
        control.setAdvances(testAdvances(), [](QChar) { return 2.0; });
        control.setText(text);
    }
    qreal width;
    bool wantsEditTexts = false;
    FieldControl control{{
        .width = [this] { return width; },
        .rowsInView = [] { return qsizetype{10}; },
        .wantsEditTexts = [this] { return wantsEditTexts; },
        .isStandardKey = {},
    }};
};

std::vector<qsizetype> rowStarts(const RowLayout& layout) {
    std::vector<qsizetype> starts;
    for (qsizetype row = 0; row < layout.rowCount(); ++row)
        starts.push_back(layout.rowStart(row));
    return starts;
}

TEST(RowLayout, BreaksRowsGreedily) {
    struct Case {
        const char* name;
        QString text;
        qreal width;
        std::vector<qsizetype> starts;
    };
    const Case cases[] = {
        {"empty: one row", QString(), 5, {0}},
        {"digits four a row", QStringLiteral("1234567890"), 4, {0, 4, 8}},
        {"a fraction of room left over", QStringLiteral("1234567890"), 4.5, {0, 4, 8}},
        {"a half-width point", QStringLiteral("12.34"), 2, {0, 2, 4}},
        {"a line break belongs to its row", QStringLiteral("12\n345"), 10, {0, 3}},
        {"empty lines", QStringLiteral("\n\n"), 5, {0, 1, 2}},
        {"narrower than a character: one a row", QStringLiteral("123"), 0.5, {0, 1, 2}},
        {"a wide character starts a row", QStringLiteral("12W3"), 4, {0, 2}},
        {"a character beyond Latin-1, measured", QStringLiteral("1\u4e0023"), 3, {0, 2}},
    };
    for (const Case& c : cases) {
        const QString text = c.text;
        const RowLayout layout = laidOut(text, c.width);
        EXPECT_EQ(rowStarts(layout), c.starts) << c.name;
        for (qsizetype row = 0; row < layout.rowCount(); ++row) {
            EXPECT_EQ(layout.rowOfPosition(layout.rowStart(row)), row) << c.name;
            EXPECT_EQ(layout.rowEnd(row), row + 1 < layout.rowCount() ? layout.rowStart(row + 1) : text.size());
        }
    }
}

// Ten million digits: a few spans, any row found by arithmetic.
TEST(RowLayout, ALongNumberIsAFewSpans) {
    const QString digits(10'000'000, QLatin1Char('7'));
    const RowLayout layout = laidOut(digits, 7);
    EXPECT_EQ(layout.rowCount(), (10'000'000 + 6) / 7);
    EXPECT_LE(layout.spanCount(), 2);
    EXPECT_EQ(layout.rowStart(1000), 7000);
    EXPECT_EQ(layout.rowOfPosition(6999), 999);
    EXPECT_EQ(layout.rowOfPosition(10'000'000), layout.rowCount() - 1);
}

TEST(RowLayout, PositionsAndOffsetsInARow) {
    const QString text = QStringLiteral("1234567890");
    const RowLayout layout = laidOut(text, 4);  // rows 0-3, 4-7, 8-9
    struct Case {
        qsizetype row;
        qreal x;
        qsizetype position;
        bool atRowEnd;
    };
    const Case cases[] = {
        {1, 0, 4, false},   {1, 2.4, 6, false},
        {1, 2.6, 7, false}, {1, 9, 8, true},  // past the end of a row that wraps: its end
        {2, 9, 10, false},                    // the last row does not wrap
    };
    for (const Case& c : cases) {
        bool atRowEnd = false;
        EXPECT_EQ(layout.positionInRow(c.row, c.x, &atRowEnd), c.position) << "row " << c.row << " x " << c.x;
        EXPECT_EQ(atRowEnd, c.atRowEnd) << "row " << c.row << " x " << c.x;
    }
    EXPECT_EQ(layout.xInRow(1, 6), 2);
    EXPECT_EQ(layout.rowContentEnd(0), 4);
}

// After an edit, the runs and rows the layout updates to are the ones a fresh
// layout of the edited text gives: named edits that split and merge runs of
// unlike widths, line breaks and the text's ends, then seeded random ones.
TEST(RowLayout, RowsAfterAnEditAreAFreshLayout) {
    struct Edit {
        const char* name;
        qsizetype from;  // -1: the text's end
        qsizetype to;    // -1: the text's end, -2 one before it
        QString insert;
    };
    const Edit edits[] = {
        {"sign at the start", 0, 0, QStringLiteral("-")},
        {"point in the middle", 150, 150, QStringLiteral(".")},
        {"wide letters inside a row", 40, 40, QStringLiteral("WWW")},
        {"measured characters", 60, 60, QStringLiteral("\u4e00\u4e00")},
        {"line break", 300, 300, QStringLiteral("\n")},
        {"two line breaks at the end", -1, -1, QStringLiteral("\n\n")},
        {"digits after the breaks", -1, -1, QStringLiteral("12345")},
        {"delete across the point", 140, 160, QString()},
        {"delete across the line break", 280, 310, QString()},
        {"replace the wide letters by digits", 40, 43, QStringLiteral("000")},
        {"narrow characters", 10, 10, QStringLiteral("....")},
        {"delete the first character", 0, 1, QString()},
        {"replace all but the ends", 1, -2, QStringLiteral("99999999999999999999\n1")},
        {"delete everything", 0, -1, QString()},
        {"type into the empty text", 0, 0, QStringLiteral("1.5")},
    };
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QLatin1Char(char('0' + (i * 7) % 10));
    RowLayout layout(text);
    layout.setAdvances(testAdvances(), [](QChar) { return 2.0; });
    layout.rebuild();
    const auto edit = [&](qsizetype from, qsizetype removed, const QString& inserted, const std::string& what) {
        text.replace(from, removed, inserted);
        layout.update(from, removed, inserted.size());
        layout.layout(7);
        const RowLayout fresh = laidOut(text, 7);
        ASSERT_EQ(layout.runs(), fresh.runs()) << what << ": " << text.toStdString();
        ASSERT_EQ(rowStarts(layout), rowStarts(fresh)) << what;
    };
    for (const Edit& e : edits) {
        const qsizetype from = e.from < 0 ? text.size() : e.from;
        const qsizetype to = e.to < 0 ? text.size() + e.to + 1 : e.to;
        edit(from, to - from, e.insert, e.name);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(text, QStringLiteral("1.5"));
    std::mt19937 random(7);
    const QString alphabet = QStringLiteral("0123456789.\nW\u4e00");
    for (int step = 0; step < 2000; ++step) {
        const qsizetype from = qsizetype(random() % (text.size() + 1));
        const qsizetype removed = qsizetype(random() % (text.size() - from + 1)) % 4;
        QString inserted;
        for (int k = int(random() % 5); k > 0; --k)
            inserted += alphabet.at(qsizetype(random() % alphabet.size()));
        edit(from, removed, inserted, "random step " + std::to_string(step));
        if (HasFatalFailure())
            return;
    }
}

// The history against a plain text: typing, pastes and deletions, undone and
// redone.
TEST(EditHistory, UndoesAndRedoesAsATextBoxDoes) {
    struct Op {
        char kind;  // 't' type one character at `at`, 'p' paste, 'd' delete [at, at + n), 'u' undo, 'r' redo
        qsizetype at;
        QString text;
        qsizetype n;
    };
    struct Case {
        const char* name;
        std::size_t steps;
        std::vector<Op> ops;
        QString result;
        bool canUndo, canRedo;
    };
    const auto type = [](qsizetype at, const char* c) { return Op{'t', at, QString::fromUtf8(c), 0}; };
    const Op undo{'u', 0, {}, 0}, redo{'r', 0, {}, 0};
    const Case cases[] = {
        {"typing merges into one step", 10, {type(0, "a"), type(1, "b"), type(2, "c"), undo}, "", false, true},
        {"and comes back whole", 10, {type(0, "a"), type(1, "b"), undo, redo}, "ab", true, false},
        {"a paste is a step of its own", 10, {type(0, "a"), type(1, "b"), {'p', 1, "XY", 0}, undo}, "ab", true, true},
        {"two undos", 10, {type(0, "a"), {'p', 1, "XY", 0}, undo, undo}, "", false, true},
        {"typing elsewhere does not merge", 10, {type(0, "a"), type(1, "b"), type(0, "x"), undo}, "ab", true, true},
        {"a deletion comes back", 10, {{'p', 0, "abcd", 0}, {'d', 1, {}, 2}, undo}, "abcd", true, true},
        {"an edit after undo forgets redo", 10, {type(0, "a"), undo, type(0, "c")}, "c", true, false},
        {"only the newest steps are kept",
         3,
         {{'p', 0, "1", 0}, {'p', 1, "2", 0}, {'p', 2, "3", 0}, {'p', 3, "4", 0}, undo, undo, undo, undo},
         "1",
         false,
         true},
    };
    for (const Case& c : cases) {
        QString text;
        EditHistory history(c.steps);
        const EditHistory::Apply apply = [&text](qsizetype position, qsizetype length, QString replacement) {
            text.replace(position, length, replacement);
        };
        for (const Op& op : c.ops) {
            switch (op.kind) {
            case 't':
            case 'p':
                history.record(text, op.at, op.at, op.text.size(), op.kind == 't');
                text.insert(op.at, op.text);
                break;
            case 'd':
                history.record(text, op.at, op.at + op.n, 0, false);
                text.remove(op.at, op.n);
                break;
            case 'u':
                history.undo(text, apply);
                break;
            case 'r':
                history.redo(text, apply);
                break;
            }
        }
        EXPECT_EQ(text, c.result) << c.name;
        EXPECT_EQ(history.canUndo(), c.canUndo) << c.name;
        EXPECT_EQ(history.canRedo(), c.canRedo) << c.name;
    }
}

// The word stops of Ctrl+Right and Ctrl+Left: every stop from the start
// rightwards and from the end leftwards.
TEST(TextUnits, WordStopsAreRunsOfDigitsOrOfOtherCharacters) {
    struct Case {
        const char* text;
        std::vector<qsizetype> right, left;
    };
    const Case cases[] = {
        {"", {}, {}},
        {"12352.5", {5, 6, 7}, {6, 5, 0}},
        {"Result", {6}, {0}},
        {"12  34", {4, 6}, {4, 0}},
        {"  7", {2, 3}, {2, 0}},
        {"7  ", {3}, {0}},
        {"1,000.25", {1, 2, 5, 6, 8}, {6, 5, 2, 1, 0}},
        {"12\n34", {3, 5}, {3, 0}},
        {"ab12-3", {2, 4, 5, 6}, {5, 4, 2, 0}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        std::vector<qsizetype> right, left;
        for (qsizetype at = 0; at < text.size();)
            right.push_back(at = text_units::nextWordStart(text, at));
        for (qsizetype at = text.size(); at > 0;)
            left.push_back(at = text_units::previousWordStart(text, at));
        EXPECT_EQ(right, c.right) << '"' << c.text << '"';
        EXPECT_EQ(left, c.left) << '"' << c.text << '"';
    }
}

// Each unit a reader asks for, at every offset: the units tile the text, each
// holds its offset, and the end of the text answers with the unit that ends
// there. The expected units are written as the text cut by '|'.
TEST(TextUnits, UnitsTileTheTextAndHoldTheirOffset) {
    using Around = text_units::Range (*)(QStringView, qsizetype);
    struct Case {
        const char* name;
        Around around;
        const char* cut;
    };
    const Case cases[] = {
        {"words of a number", text_units::wordAround, "12352|.|5"},
        {"a word with its white space", text_units::wordAround, "  |12 |34"},
        {"words over a line break", text_units::wordAround, "Result\n|7"},
        {"one word", text_units::wordAround, "Result"},
        {"a number is one sentence", text_units::sentenceAround, "12352.5"},
        {"sentences", text_units::sentenceAround, "Not a number. |Try again!  |Or not"},
        {"a line break ends a sentence", text_units::sentenceAround, "1. |2\n|3"},
        {"paragraphs", text_units::paragraphAround, "12\n|\n|34. 5"},
        {"a final line break", text_units::paragraphAround, "12\n|"},
        {"an empty text", text_units::paragraphAround, ""},
    };
    for (const Case& c : cases) {
        const QString cut = QString::fromUtf8(c.cut);
        QString text = cut;
        text.remove(QLatin1Char('|'));
        std::vector<text_units::Range> expected;
        qsizetype start = 0;
        for (const QString& piece : cut.split(QLatin1Char('|'))) {
            expected.emplace_back(start, start + piece.size());
            start += piece.size();
        }
        for (qsizetype at = 0; at <= text.size(); ++at) {
            // The unit that holds at; at the end the last one (empty after a line break).
            auto unit = std::find_if(expected.begin(), expected.end(),
                                     [at](const text_units::Range& r) { return r.first <= at && at < r.second; });
            text_units::Range want = unit != expected.end() ? *unit : expected.back();
            if (at == text.size() && (text.isEmpty() || text.endsWith(QLatin1Char('\n'))))
                want = {at, at};
            EXPECT_EQ(c.around(text, at), want) << c.name << " at " << at;
        }
    }
}

// Ten million digits: every unit at the start, the middle and the end, and
// past the end, answered (a screen reader asks as the caret moves; a question
// past the last character once never returned). How long it takes is for a
// benchmark; a hang here ends in the test's time-out.
TEST(TextUnits, ATenMillionDigitNumberIsAnswered) {
    QString digits(10'000'000, QLatin1Char('4'));
    digits[5'000'000] = QLatin1Char('.');
    for (const qsizetype at : {qsizetype{0}, qsizetype{5'000'000}, digits.size() - 1, digits.size()}) {
        EXPECT_EQ(text_units::paragraphAround(digits, at), text_units::Range(0, digits.size()));
        EXPECT_EQ(text_units::sentenceAround(digits, at), text_units::Range(0, digits.size()));
        const text_units::Range word = text_units::wordAround(digits, at);
        EXPECT_TRUE(word.first <= std::min(at, digits.size() - 1) && std::min(at, digits.size() - 1) < word.second);
    }
    EXPECT_EQ(text_units::nextWordStart(digits, 0), 5'000'000);
    EXPECT_EQ(text_units::previousWordStart(digits, digits.size()), 5'000'001);
}

// The texts assistive technology is told, when the host asks for them.
TEST(FieldControl, AnEditsTextsWhenAskedFor) {
    Control field(QStringLiteral("250"));
    field.wantsEditTexts = true;
    field.control.setSelection(0, 2);
    FieldControl::Outcome outcome = field.control.type(QStringLiteral("9"));
    EXPECT_TRUE(outcome.hasEditTexts);
    EXPECT_EQ(outcome.editFrom, 0);
    EXPECT_EQ(outcome.removedText, QStringLiteral("25"));
    EXPECT_EQ(outcome.insertedText, QStringLiteral("9"));

    outcome = field.control.undo();
    EXPECT_EQ(outcome.editFrom, 0);
    EXPECT_EQ(outcome.removedText, QStringLiteral("9"));
    EXPECT_EQ(outcome.insertedText, QStringLiteral("25"));

    outcome = field.control.deleteBackward(false);  // after "25"
    EXPECT_EQ(outcome.editFrom, 1);
    EXPECT_EQ(outcome.removedText, QStringLiteral("5"));
    EXPECT_TRUE(outcome.insertedText.isEmpty());
}

// A long text is edited in place and handed over, never copied: keystrokes
// in it keep its buffer, a replaced whole text is told to assistive
// technology as the very text, and its undo brings back the same buffer.
TEST(FieldControl, LongTextsAreMovedNotCopied) {
#if defined(__SANITIZE_ADDRESS__)
    // Its realloc moves every block it grows or keeps, so that a buffer's
    // address says nothing there.
    GTEST_SKIP() << "AddressSanitizer moves every reallocated block";
#endif
    Control field(QString(10'000'000, QLatin1Char('3')), 7);
    FieldControl& control = field.control;
    control.setSelection(5'000'000, 5'000'000);
    control.type(QStringLiteral("4"));
    // The first edit gave the text its room to spare, once (where the
    // buffer then lies is the allocator's choice).
    const QChar* buffer = control.text().constData();
    control.move(FieldControl::Move::TextStart, false);
    control.type(QStringLiteral("-"));
    control.deleteForward(false);
    control.deleteBackward(false);
    EXPECT_EQ(control.text().constData(), buffer);
    EXPECT_EQ(control.text().size(), 10'000'000);
    EXPECT_EQ(control.text().at(4'999'999), QLatin1Char('4'));

    field.wantsEditTexts = true;
    control.selectAll();
    EXPECT_EQ(control.insert(QStringLiteral("5")).removedText.constData(), buffer);
    field.wantsEditTexts = false;
    control.undo();
    EXPECT_EQ(control.text().constData(), buffer);
}

// A new text, or an edit, that cannot get memory throws and leaves the text,
// its rows, the caret and the undo history as they were.
TEST(FieldControl, WhatCannotGetMemoryChangesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps malloc to itself";
#endif
    struct Attempt {
        const char* name;
        bool setText;  // else an insert over the selection
        qsizetype anchor, position;
    };
    // The text is "712345678\n90" after a typed "7".
    const Attempt attempts[] = {
        {"a new text", true, 1, 1},
        {"an insert at the caret", false, 1, 1},
        {"an insert over a selection", false, 2, 5},
        {"an insert over the whole text", false, 0, 12},
    };
    for (const Attempt& a : attempts) {
        Control field(QStringLiteral("12345678\n90"), 4);
        FieldControl& control = field.control;
        control.type(QStringLiteral("7"));  // one undo step
        control.setSelection(a.anchor, a.position);
        const QString before = control.text();
        const qsizetype rowCount = control.rows().rowCount();
        // 5,000,000 characters need more than the cap as a field's text, with its room to grow.
        QString big(5'000'000, QLatin1Char('3'));
        testing_support::armAllocationCap(true);
        const auto attempt = [&] {
            if (a.setText)
                control.setText(std::move(big));
            else
                control.insert(std::move(big));
        };
        EXPECT_THROW(attempt(), std::bad_alloc) << a.name;
        testing_support::armAllocationCap(false);
        EXPECT_EQ(control.text(), before) << a.name;
        EXPECT_EQ(control.rows().rowCount(), rowCount) << a.name;
        EXPECT_EQ(control.rows().rowEnd(rowCount - 1), before.size()) << a.name;
        EXPECT_EQ(std::make_pair(control.anchor(), control.position()), std::make_pair(a.anchor, a.position)) << a.name;
        control.undo();  // the typing's step, still the last
        EXPECT_EQ(control.text(), QStringLiteral("12345678\n90")) << a.name;
        EXPECT_FALSE(control.canUndo()) << a.name;
    }
}

}  // namespace
}  // namespace vantorel
