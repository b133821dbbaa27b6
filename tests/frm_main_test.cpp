// The calculator window on the offscreen platform, driven as a user drives
// it, with a scripted runtime standing in for message and input boxes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QStyle>

#include <cmath>
#include <cstdio>
#include <map>

#include "frm_about.h"
#include "frm_main.h"
#include "scripted_runtime.h"
#include "status_bar.h"
#include "window_fixture.h"

namespace vantorel {
namespace {


// The designed places in pixels at 96 dots per inch (the twips of the design
// divided by 15), written out rather than converted by the program's code.
TEST_F(Window, ControlsSitWhereDesigned) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96) << "the table is for 96 DPI";
    struct Case {
        const char* name;
        QRect pixels;
        const char* tooltip;
        const char* text;
    };
    const Case cases[] = {
        {"subtraktion", QRect(8, 288, 65, 25), "Field1 - Field2 =", nullptr},
        {"division", QRect(8, 352, 65, 25), "Field1 : Field2 =", nullptr},
        {"powerof", QRect(8, 384, 65, 25), "Field1 ^ Field2 =", nullptr},
        {"change", QRect(8, 112, 65, 33), "Result to Field1", nullptr},
        {"addition", QRect(8, 256, 65, 25), "Field1 + Field2 =", nullptr},
        {"multi", QRect(8, 320, 65, 25), "Field1 * Field2 =", nullptr},
        {"zahl2", QRect(8, 72, 273, 33), nullptr, "Field2"},
        {"result", QRect(0, 416, 289, 33), nullptr, "Result"},
        {"zahl1", QRect(8, 32, 273, 33), nullptr, "Field1"},
    };
    for (const Case& c : cases) {
        QWidget* control = widget(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), c.pixels) << c.name;
        if (c.tooltip) {
            EXPECT_EQ(control->toolTip().toStdString(), c.tooltip) << c.name;
        }
        if (c.text) {
            EXPECT_EQ(text(c.name), c.text);
        }
    }
    QWidget* image = widget("Image1");
    EXPECT_EQ(image->pos(), QPoint(72, 24));
    EXPECT_EQ(image->size(), QSize(586, 725));
    // Above the background, below every other control.
    EXPECT_EQ(image->parentWidget()->children().indexOf(image), 0);

    // Toolbar and status bar span the client area's width, at its top and bottom.
    QWidget* client = widget("client");
    const QRect toolbar = widget("tbToolBar")->geometry();
    EXPECT_EQ(toolbar, QRect(0, 0, client->width(), 28));
    const QRect status = widget("sbStatusBar")->geometry();
    EXPECT_EQ(status.bottom(), client->height() - 1);
    EXPECT_EQ(status.height(), 18);
    EXPECT_EQ(status.width(), client->width());
    window->resize(window->width() + 100, window->height() + 60);
    QApplication::processEvents();
    EXPECT_EQ(widget("tbToolBar")->width(), client->width());
    EXPECT_EQ(widget("sbStatusBar")->geometry().bottom(), client->height() - 1);
    EXPECT_EQ(widget("zahl1")->geometry(), QRect(8, 32, 273, 33));
}

TEST_F(Window, FirstShowing) {
    EXPECT_EQ(window->windowTitle(), "Vantorel");
    EXPECT_EQ(QApplication::focusWidget(), widget("zahl1"));
    EXPECT_FALSE(imageVisible());  // Field1's focus hid it
    EXPECT_EQ(window->statusText(), "Status");
    const auto panels = widget("sbStatusBar")->findChildren<QLabel*>();
    ASSERT_EQ(panels.size(), 3);
    EXPECT_FALSE(panels[1]->text().isEmpty());
    EXPECT_FALSE(panels[2]->text().isEmpty());
}

// The date panel in the short format of the user's locale: one whose short
// date is day.month.year in two digits each reads as today's date (taken
// before and after, should midnight pass in between).
TEST(StatusBarDate, FollowsTheLocalesShortFormat) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDate before = QDate::currentDate();
    const StatusBar bar(60, nullptr);
    const QDate after = QDate::currentDate();
    QLocale::setDefault(saved);
    const auto written = [](QDate date) {
        return QString::asprintf("%02d.%02d.%02d", date.day(), date.month(), date.year() % 100);
    };
    const QString shown = bar.panelText(2);
    EXPECT_TRUE(shown == written(before) || shown == written(after)) << shown.toStdString();
}

// Each status bar panel has an inset bevel on all four sides: shadow at the
// top and left, light at the bottom and right.
TEST_F(Window, StatusPanelsAreInset) {
    const auto panels = widget("sbStatusBar")->findChildren<QLabel*>();
    ASSERT_EQ(panels.size(), 3);
    for (QLabel* panel : panels) {
        const QImage image = panel->grab().toImage();
        const QPalette& colours = panel->palette();
        const int w = image.width(), h = image.height();
        const QRgb shadow = colours.color(QPalette::Dark).rgb(), light = colours.color(QPalette::Light).rgb();
        EXPECT_EQ(image.pixel(w / 2, 0), shadow) << "top";
        EXPECT_EQ(image.pixel(0, h / 2), shadow) << "left";
        EXPECT_EQ(image.pixel(w / 2, h - 1), light) << "bottom";
        EXPECT_EQ(image.pixel(w - 1, h / 2), light) << "right";
    }
}

TEST_F(Window, TabOrder) {
    const char* order[] = {"zahl2",    "change",  "addition", "subtraktion", "multi",
                           "division", "powerof", "result",   "zahl1"};
    widget("zahl1")->setFocus();
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), name);
    }
}

TEST_F(Window, ToolbarAndMenus) {
    QList<QAction*> actions = widget<QToolBar>("tbToolBar")->actions();
    ASSERT_EQ(actions.size(), 5);
    const char* keys[] = {"Print", nullptr, "Cut", "Copy", "Paste"};
    for (int k = 0; k < 5; ++k) {
        if (!keys[k]) {
            EXPECT_TRUE(actions[k]->isSeparator());
            continue;
        }
        EXPECT_EQ(actions[k]->data().toString().toStdString(), keys[k]);
        EXPECT_EQ(actions[k]->toolTip().toStdString(), keys[k]);
        EXPECT_FALSE(actions[k]->icon().isNull()) << keys[k];
        EXPECT_EQ(widget<QToolBar>("tbToolBar")->widgetForAction(actions[k])->size(), QSize(24, 22));
    }

    struct Item {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    const Item items[] = {
        {"mnuFileExit", "E&xit", ""},
        {"mnuEditCut", "Cu&t", "Ctrl+X"},
        {"mnuEditCopy", "&Copy", "Ctrl+C"},
        {"mnuEditPaste", "&Paste", "Ctrl+V"},
        {"mnuHelpContents", "&Contents", "F1"},
        {"mnuHelpSearch", "&Search For Help On...", ""},
        {"mnuHelpAbout", "&About ordelin...", ""},
    };
    for (const Item& item : items) {
        auto* action = window->findChild<QAction*>(item.name);
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text().toStdString(), item.caption);
        EXPECT_EQ(action->shortcut().toString().toStdString(), item.shortcut);
    }
    QStringList menus;
    for (QAction* menu : window->menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Help"}));
}

// In pixels at 96 DPI: 15 twips a pixel, rounded to the nearest.
TEST_F(Window, PlacementFirstRunSavedAndGarbage) {
    if (!positionsKnown())
        GTEST_SKIP() << "Wayland tells no window its position";
    // First run: the defaults, 1000, 360, 8070 x 7725 twips outer.
    EXPECT_EQ(window->frameGeometry(), QRect(67, 24, 538, 515));

    window->move(100, 50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().topLeft() == QPoint(100, 50); }));
    window->close();
    EXPECT_EQ(setting("MainLeft"), "1500");
    EXPECT_EQ(setting("MainTop"), "750");
    EXPECT_EQ(setting("MainHeight"), "7725");

    rt.saveSetting("Vantorel", "Settings", "MainLeft", "3000");
    rt.saveSetting("Vantorel", "Settings", "MainTop", " 600 ");
    rt.saveSetting("Vantorel", "Settings", "MainWidth", "abc");
    rt.saveSetting("Vantorel", "Settings", "MainHeight", "6000");
    window.reset();
    open();
    EXPECT_EQ(window->frameGeometry(), QRect(200, 40, 538, 400));
}

// The outer rectangle, frame included, as the window manager has it (the
// window itself where there is none).
QRect outer(QWidget* window) { return window->windowHandle()->frameGeometry(); }

QRect available(QWidget* window) { return window->screen()->availableGeometry(); }

// Resized, closed and started again three times with the settings it left:
// the same outer rectangle each time, so the same inner size (a frame added at
// every start made the window grow).
TEST_F(Window, PlacementKeepsItsSizeFromRunToRun) {
    window->resize(500, 420);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(500, 420); }));
    const QRect closedAt = outer(window.get());
    window->close();
    for (int run = 1; run <= 3; ++run) {
        window.reset();
        open();
        EXPECT_EQ(outer(window.get()), closedAt) << "run " << run;
        EXPECT_EQ(window->size(), QSize(500, 420)) << "run " << run;
        window->close();
    }
    EXPECT_EQ(setting("MainWidth"), std::to_string(closedAt.width() * 15));
}

// Stored rectangles that do not fit the screen open within its available
// area: larger than it (491505 twips is 32767 pixels), or off it altogether.
TEST_F(Window, PlacementOutsideTheScreenOpensWithinIt) {
    struct Case {
        const char* name;
        const char* left;
        const char* top;
        const char* width;
        const char* height;
    };
    const Case cases[] = {
        {"491505 twips square", "1000", "360", "491505", "491505"},
        {"far off to the right and below", "999999", "999999", "8070", "7725"},
        {"above and left of the screen", "-30000", "-30000", "8070", "7725"},
    };
    for (const Case& c : cases) {
        for (const auto& [key, value] : {std::pair{"MainLeft", c.left}, std::pair{"MainTop", c.top},
                                         std::pair{"MainWidth", c.width}, std::pair{"MainHeight", c.height}})
            rt.saveSetting("Vantorel", "Settings", key, value);
        window.reset();
        open();
        EXPECT_TRUE(available(window.get()).contains(outer(window.get())))
            << c.name << ": " << outer(window.get()).x() << ", " << outer(window.get()).y() << ", "
            << outer(window.get()).width() << " x " << outer(window.get()).height();
    }
}

// Closed maximized: the maximized outer rectangle is stored (the state is
// not), and the next run opens with it, within the screen.
TEST_F(Window, PlacementClosedMaximizedReopensWithinTheScreen) {
    window->showMaximized();
    const bool maximized = QTest::qWaitFor([&] { return window->isMaximized() && outer(window.get()).width() > 538; });
    if (!maximized && !positionsKnown())
        GTEST_SKIP() << "this Wayland compositor does not maximize a floating window";
    ASSERT_TRUE(maximized);
    QTest::qWait(50);
    window->close();
    window.reset();
    open();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_TRUE(available(window.get()).contains(outer(window.get())));
    EXPECT_GT(outer(window.get()).width(), 538);
}

// A second calculator opens one caption height down and right of the first.
TEST_F(Window, ASecondInstanceOpensOffsetByTheCaption) {
    if (!positionsKnown())
        GTEST_SKIP() << "Wayland tells no window its position";
    frmMain second(rt);
    second.setInstance(1);
    second.Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.placementSettled(); }, 5000));
    const int frameTop = second.geometry().top() - outer(&second).top();
    const int caption = frameTop > 0 ? frameTop : second.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_GT(caption, 0);
    EXPECT_EQ(outer(&second).topLeft() - outer(window.get()).topLeft(), QPoint(caption, caption));
    EXPECT_EQ(outer(&second).size(), outer(window.get()).size());
}

// A second calculator closed last leaves what the first stored, where the
// user changed nothing in it; what the user changed in it is stored.
TEST_F(Window, ASecondInstanceStoresOnlyWhatTheUserChanged) {
    if (!positionsKnown())
        GTEST_SKIP() << "Wayland tells no window its position";
    auto second = std::make_unique<frmMain>(rt);
    second->setInstance(1);
    second->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->placementSettled(); }, 5000));
    window->move(300, 195);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outer(window.get()).topLeft() == QPoint(300, 195); }));
    window->close();
    second->close();
    EXPECT_EQ(setting("MainLeft"), "4500");
    EXPECT_EQ(setting("MainTop"), "2925");

    second = std::make_unique<frmMain>(rt);
    second->setInstance(1);
    second->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->placementSettled(); }, 5000));
    const int width = outer(second.get()).width();
    second->resize(second->size() + QSize(20, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outer(second.get()).width() == width + 20; }))
        << width << " then " << outer(second.get()).width();
    second->close();
    EXPECT_EQ(setting("MainLeft"), "4500");
    EXPECT_EQ(setting("MainWidth"), std::to_string((width + 20) * 15));
}

// A stored size under the window's least (the toolbar, Field1 whole and the
// status bar) opens at the least; the user cannot make it smaller either.
TEST_F(Window, NeverSmallerThanItsLayout) {
    rt.saveSetting("Vantorel", "Settings", "MainWidth", "10");
    rt.saveSetting("Vantorel", "Settings", "MainHeight", "10");
    window.reset();
    open();
    const QSize least = window->minimumSizeHint();
    EXPECT_EQ(window->size(), least);
    QWidget* client = widget("client");
    EXPECT_TRUE(client->rect().contains(field("zahl1")->geometry()));
    EXPECT_LE(field("zahl1")->geometry().bottom(), widget("sbStatusBar")->geometry().top());
    window->resize(50, 50);
    QTest::qWait(50);
    EXPECT_EQ(window->size(), least);
}

// On Wayland the stored position stays as it was (the window is never told
// its own), and the size is stored as elsewhere.
TEST_F(Window, OnWaylandThePositionStaysAsStored) {
    if (positionsKnown())
        GTEST_SKIP() << "for Wayland";
    rt.saveSetting("Vantorel", "Settings", "MainLeft", "1234");
    rt.saveSetting("Vantorel", "Settings", "MainTop", "567");
    window.reset();
    open();
    window->resize(500, 420);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(500, 420); }));
    window->close();
    EXPECT_EQ(setting("MainLeft"), "1234");
    EXPECT_EQ(setting("MainTop"), "567");
    EXPECT_EQ(setting("MainWidth"), "7500");
}

TEST_F(Window, MinimisedCloseStoresNothing) {
    rt.saveSetting("Vantorel", "Settings", "MainLeft", "1234");
    window->setWindowState(Qt::WindowMinimized);
    window->move(0, 0);
    window->close();
    EXPECT_EQ(setting("MainLeft"), "1234");
    EXPECT_EQ(setting("MainTop"), "(none)");
}

TEST_F(Window, ToolbarPrintShowsThePlaceholder) {
    QToolBar* toolbar = widget<QToolBar>("tbToolBar");
    QTest::mouseClick(toolbar->widgetForAction(toolbar->actions()[0]), Qt::LeftButton);
    EXPECT_EQ(rt.messages(), (std::vector<ScriptedRuntime::Message>{{"Print Code goes here!", 0, "Vantorel"}}));
}

// Each clipboard command on a field with a selection, by menu, toolbar and keys.
TEST_F(Window, ClipboardCommandsActOnTheFocusedFieldsSelection) {
    const auto select = [this](const char* name, int from, int to) {
        BigTextEdit* target = field(name);
        target->setFocus();
        target->setSelection(from, to);
    };
    QToolBar* toolbar = widget<QToolBar>("tbToolBar");
    const auto toolbarButton = [toolbar](int index) { return toolbar->widgetForAction(toolbar->actions()[index]); };

    field("zahl1")->setPlainText("12345");
    select("zahl1", 1, 3);
    QTest::keyClick(field("zahl1"), Qt::Key_X, Qt::ControlModifier);  // through the Edit menu
    EXPECT_EQ(rt.clipboardText(), "23");
    EXPECT_EQ(text("zahl1"), "145");

    field("zahl2")->setPlainText("6789");
    select("zahl2", 0, 2);
    QTest::mouseClick(toolbarButton(3), Qt::LeftButton);  // Copy
    EXPECT_EQ(rt.clipboardText(), "67");
    EXPECT_EQ(text("zahl2"), "6789");

    field("result")->setPlainText("0000");
    select("result", 1, 3);
    QTest::keyClick(field("result"), Qt::Key_V, Qt::ControlModifier);  // no operand check
    EXPECT_EQ(text("result"), "0670");
    rt.setClipboardText("");
    select("result", 0, 1);
    QTest::mouseClick(toolbarButton(4), Qt::LeftButton);  // an empty clipboard deletes
    EXPECT_EQ(text("result"), "670");

    // A line break typed by the user travels as a plain line break.
    field("zahl1")->setPlainText("1\n2");
    select("zahl1", 0, 3);
    window->mnuEditCopy_Click();
    EXPECT_EQ(rt.clipboardText(), "1\n2");

    // With a button focused the commands do nothing.
    rt.setClipboardText("kept");
    widget("addition")->setFocus();
    QTest::keyClick(widget("addition"), Qt::Key_C, Qt::ControlModifier);
    window->mnuEditCut_Click();
    window->mnuEditPaste_Click();
    EXPECT_EQ(rt.clipboardText(), "kept");
    EXPECT_EQ(text("zahl1"), "1\n2");
    EXPECT_TRUE(rt.messages().empty());
}

// Fields of a million digits travel whole through a command, "Result to Field1"
// and the clipboard: the wrap adds nothing, nothing is shortened for display.
TEST_F(Window, CommandsAndClipboardCarryAMillionDigits) {
    const std::size_t n = 1'000'000;
    fields(std::string(n, '9'), "1");
    click("addition");
    idle();
    const std::string sum = "1" + std::string(n, '0');
    EXPECT_TRUE(text("result") == sum);
    EXPECT_GT(field("result")->rowCount(), 1000);
    EXPECT_EQ(field("result")->toolTip(), "1,000,001 characters");

    click("change");
    EXPECT_TRUE(text("zahl1") == sum);

    field("result")->setFocus();
    field("result")->selectAll();
    window->mnuEditCopy_Click();
    EXPECT_TRUE(rt.clipboardText() == sum);
    field("zahl2")->setFocus();
    field("zahl2")->selectAll();
    window->mnuEditPaste_Click();
    EXPECT_TRUE(text("zahl2") == sum);
    click("subtraktion");
    idle();
    EXPECT_EQ(text("result"), "");  // zero in the trimmed form
    EXPECT_TRUE(rt.messages().empty());
}

// Right-clicking a field offers the Edit menu's commands on that field.
TEST_F(Window, FieldContextMenuOffersTheEditCommands) {
    BigTextEdit* zahl2 = field("zahl2");
    zahl2->setPlainText("6789");
    zahl2->setSelection(1, 3);
    std::map<QString, bool> offered;  // caption -> enabled
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                offered[action->text()] = action->isEnabled();
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == "Cu&t")
                action->trigger();
        }
        menu->close();
    });
    const QPoint at(5, 5);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, zahl2->viewport()->mapToGlobal(at));
    QApplication::sendEvent(zahl2->viewport(), &rightClick);
    EXPECT_EQ(offered, (std::map<QString, bool>{{"&Undo", false},
                                                {"&Redo", false},
                                                {"Cu&t", true},
                                                {"&Copy", true},
                                                {"&Paste", true},
                                                {"&Delete", true},
                                                {"Select &All", true}}));
    EXPECT_EQ(rt.clipboardText(), "78");
    EXPECT_EQ(text("zahl2"), "69");
}

// Shift+F10 opens the same menu from the keyboard; its Redo takes back an undo.
TEST_F(Window, FieldContextMenuFromTheKeyboardRedoes) {
    BigTextEdit* zahl1 = field("zahl1");
    zahl1->setPlainText("");
    zahl1->setFocus();
    QTest::keyClicks(zahl1, "12");
    zahl1->undo();
    bool redone = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == "&Redo" && action->isEnabled()) {
                action->trigger();
                redone = true;
            }
        }
        menu->close();
    });
    QTest::keyClick(zahl1, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(redone);
    EXPECT_EQ(text("zahl1"), "12");
}

TEST_F(Window, HelpWithoutAHelpFile) {
    rt.app().helpFile.clear();
    QTest::keyClick(field("zahl1"), Qt::Key_F1);  // F1 from a field is Help > Contents
    window->mnuHelpSearch_Click();
    const ScriptedRuntime::Message noHelp{
        "Unable to display Help Contents. There is no Help associated with this project.", 64, "Vantorel"};
    EXPECT_EQ(rt.messages(), (std::vector<ScriptedRuntime::Message>{noHelp, noHelp}));
}

QWidget* helpWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "helpWindow" && top->isVisible())
            return top;
    }
    return nullptr;
}

TEST_F(Window, HelpOpensItsOwnWindow) {
    rt.app().helpFile = VANTOREL_HELP_FILE;
    window->mnuHelpContents_Click();
    QWidget* help = helpWindow();
    ASSERT_NE(help, nullptr);
    auto* contents = help->findChild<QListWidget*>("helpContents");
    ASSERT_NE(contents, nullptr);
    EXPECT_GT(contents->count(), 5);
    EXPECT_TRUE(help->findChild<QTextBrowser*>("helpPage")->toPlainText().contains("Division and its decimals"));

    window->mnuHelpSearch_Click();
    EXPECT_EQ(helpWindow(), help);  // the same window, now on its search
    auto* searchText = help->findChild<QLineEdit*>("helpSearchText");
    EXPECT_TRUE(searchText->isVisible());
    EXPECT_EQ(searchText->text(), "");
    QTest::keyClicks(searchText, "esc power");
    auto* found = help->findChild<QListWidget*>("helpFound");
    QStringList titles;
    for (int k = 0; k < found->count(); ++k)
        titles << found->item(k)->text();
    EXPECT_TRUE(titles.contains("Stopping a calculation with Esc")) << titles.join(", ").toStdString();
    EXPECT_FALSE(titles.contains("Entering numbers"));
    // Kept with the calculator, within the screen, and closed by Esc.
    EXPECT_EQ(help->parentWidget(), window.get());
    EXPECT_TRUE(help->screen()->availableGeometry().contains(help->frameGeometry()))
        << help->frameGeometry().width() << 'x' << help->frameGeometry().height();
    QTest::keyClick(searchText, Qt::Key_Escape);
    EXPECT_EQ(helpWindow(), nullptr);

    // A missing file is reported by the help window itself.
    rt.app().helpFile = "/nonexistent/ordelin.hlp";
    window->mnuHelpContents_Click();
    help = helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->findChild<QTextBrowser*>("helpPage")->toPlainText().contains("cannot be opened"));
    help->close();
    EXPECT_TRUE(rt.messages().empty());
}

TEST_F(Window, AboutIsModalAndCreatedOnce) {
    for (int showing = 0; showing < 2; ++showing) {
        bool wasModal = false;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->aboutDialog() && window->aboutDialog()->isVisible(); }));
            wasModal = QApplication::activeModalWidget() == window->aboutDialog();
            const QWidget* about = window->aboutDialog();
            EXPECT_TRUE(about->screen()->availableGeometry().contains(about->frameGeometry()))
                << about->frameGeometry().width() << 'x' << about->frameGeometry().height();
            EXPECT_EQ(window->aboutDialog()->findChild<QLabel*>("lblVersion")->text(), "Version 1.0.0");
            window->aboutDialog()->findChild<QPushButton*>("cmdOK")->click();
        });
        window->mnuHelpAbout_Click();
        EXPECT_TRUE(wasModal);
        EXPECT_FALSE(window->aboutDialog()->isVisible());
    }
}

TEST_F(Window, ExitSavesThePlacement) {
    window->mnuFileExit_Click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(setting("MainWidth"), "(none)");
}

}  // namespace
}  // namespace vantorel
