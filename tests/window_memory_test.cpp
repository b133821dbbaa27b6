// The window out of memory where no command can catch it: a result the
// calculation could make but the field cannot take. The command ends with
// "Out of memory" and its frame closed; the fields and the old result stay,
// and the next command runs. Likewise a paste too big for the field.
//
// Memory is capped per allocation (allocation_cap.h), in a size the sum passes
// and the field's room for the result does not: in the build as shipped by the
// cap's own malloc, armed only around the command; under AddressSanitizer, which
// keeps malloc to itself, by its max_allocation_size_mb for the whole test
// (set where the test is registered).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <cstddef>
#include <string>
#include <vector>

#include "allocation_cap.h"
#include "big_text_edit.h"
#include "frm_main.h"
#include "scripted_runtime.h"

namespace vantorel {
namespace {

TEST(WindowOutOfMemory, AResultTooBigForTheFieldIsAMessageAndTheFieldsStay) {
    runtime::ScriptedRuntime rt;
    frmMain window(rt);
    window.Show();
    auto* zahl1 = window.findChild<BigTextEdit*>("zahl1");
    auto* zahl2 = window.findChild<BigTextEdit*>("zahl2");
    auto* result = window.findChild<BigTextEdit*>("result");
    // 2,000,000 digits and 2,000,000 decimals: a sum of 4,000,002 characters,
    // 8 MB as the field's text, which wants an eighth more room than that.
    const QString digits(2'000'000, QLatin1Char('7'));
    zahl1->setPlainText(digits);
    zahl2->setPlainText(QLatin1Char('.') + digits);
    result->setPlainText(QStringLiteral("12.5"));

    QSignalSpy finished(&window, &frmMain::commandFinished);
    testing_support::armAllocationCap(true);
    QTest::mouseClick(window.findChild<QWidget*>("addition"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(60'000));
    testing_support::armAllocationCap(false);
    EXPECT_EQ(rt.prompts(), std::vector<std::string>{"Out of memory"});
    EXPECT_EQ(result->toPlainText(), QStringLiteral("12.5"));
    EXPECT_EQ(zahl1->toPlainText(), digits);
    EXPECT_EQ(zahl2->toPlainText(), QLatin1Char('.') + digits);
    EXPECT_EQ(window.statusText(), QStringLiteral("finished"));
    EXPECT_FALSE(result->isReadOnly());

    zahl1->setPlainText(QStringLiteral("1.5"));
    zahl2->setPlainText(QStringLiteral("2"));
    QTest::mouseClick(window.findChild<QWidget*>("addition"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(60'000));
    EXPECT_EQ(result->toPlainText(), QStringLiteral("3.5"));
}

// A clipboard command whose text needs more memory than is left: a message,
// and the field as it was. 5,000,000 characters on the clipboard take 10 MB
// as a field's text.
TEST(WindowOutOfMemory, APasteTooBigForTheMemoryLeftIsAMessage) {
    runtime::ScriptedRuntime rt;
    frmMain window(rt);
    window.Show();
    auto* zahl1 = window.findChild<BigTextEdit*>("zahl1");
    zahl1->setPlainText(QStringLiteral("12"));
    QApplication::setActiveWindow(&window);
    zahl1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return zahl1->hasFocus(); }, 5000));
    rt.setClipboardText(std::string(5'000'000, '3'));
    testing_support::armAllocationCap(true);
    window.findChild<QAction*>("mnuEditPaste")->trigger();
    testing_support::armAllocationCap(false);
    EXPECT_EQ(rt.prompts(), std::vector<std::string>{"Out of memory"});
    EXPECT_EQ(zahl1->toPlainText(), QStringLiteral("12"));
}

}  // namespace
}  // namespace vantorel
