// The About dialog: its texts, how it closes, and the search for the
// system-information program in registry files written for each case.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>

#include "frm_about.h"
#include "scripted_runtime.h"

namespace vantorel {
namespace {

using runtime::ScriptedRuntime;

// Gives each test its own temporary directory, registry path and scripted runtime, so no test sees
// another's files or messages. No registry file exists until a test calls registry(). Whether the
// system-information program ran is judged by a file: the recorder script creates "started" in the
// directory, and started() waits for it.
class About : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A program that records that it was started.
        recorder = dir.filePath("recorder");
        // The script holds the absolute path of "started", so a copy of it in another folder still
        // reports to the same place.
        writeFile(recorder, "#!/bin/sh\necho started >> '" + dir.filePath("started").toStdString() + "'\n");
        // A newly written file is not executable; without this step the recorder could not be
        // started.
        QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        registryPath = dir.filePath("registry.reg").toStdString();
    }

    static void writeFile(const QString& path, const std::string& contents) {
        // The temporary stream is closed at the end of the statement, so the contents are in the
        // file before the caller goes on.
        std::ofstream(path.toStdString(), std::ios::binary) << contents;
    }
    void registry(const std::string& body) {
        writeFile(QString::fromStdString(registryPath), "Windows Registry Editor Version 5.00\n\n" + body);
    }
    // The program runs detached: give it time when it should start, and a
    // moment to show up when it should not.
    bool started(bool expected) {
        // Returns as soon as the file exists, so 5000 ms is only the limit for a slow start. When
        // no start is expected, the full 300 ms pass before the answer is false.
        return QTest::qWaitFor([this] { return QFile::exists(dir.filePath("started")); }, expected ? 5000 : 300);
    }
    // The registry path of a file, with backslashes doubled as the file format wants.
    static std::string escaped(const QString& path) {
        std::string out;
        for (const char c : path.toStdString())
            out += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return out;
    }

    QTemporaryDir dir;
    QString recorder;
    std::string registryPath;
    ScriptedRuntime rt;
};

TEST_F(About, TextsAndLayout) {
    frmAbout about(rt, registryPath, nullptr);
    about.Form_Load();
    EXPECT_EQ(about.windowTitle(), "About ordelin");
    EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->text(), "Version 1.0.0");
    EXPECT_EQ(about.findChild<QLabel*>("Label1")->text(), "22. July 1999");
    EXPECT_EQ(about.findChild<QLabel*>("lblTitle")->text(), "Vantorel");
    EXPECT_TRUE(
        about.findChild<QLabel*>("lblDescription")->text().startsWith("Calculates very large numbers exactly. "));
    EXPECT_TRUE(
        about.findChild<QLabel*>("lblDisclaimer")->text().startsWith("Warning: This Software is absolutely free! "));
    EXPECT_EQ(about.findChild<QPushButton*>("cmdSysInfo")->text(), "&System Info...");
    EXPECT_TRUE(about.findChild<QPushButton*>("cmdOK")->isDefault());
    // Black on the light dialog (on a dark one the palette's text colour: styles_test).
    ASSERT_GE(about.palette().color(QPalette::Window).lightness(), 128);
    for (const char* name : {"lblTitle", "lblDescription", "lblDisclaimer"})
        EXPECT_EQ(about.findChild<QLabel*>(name)->palette().color(QPalette::WindowText), Qt::black) << name;
    // 5655 x 3630 and 4245, 2625, 1260 x 345 twips, in pixels at 96 DPI.
    EXPECT_EQ(about.size(), QSize(377, 242));
    // At 15 twips a pixel: 4245 / 15 = 283, 2625 / 15 = 175, 1260 / 15 = 84 and 345 / 15 = 23.
    EXPECT_EQ(about.findChild<QWidget*>("cmdOK")->geometry(), QRect(283, 175, 84, 23));

    // Changed after the dialog was built: the second Form_Load must read the version from the
    // runtime again, giving 1.2.0.
    rt.app().minor = 2;
    about.Form_Load();
    EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->text(), "Version 1.2.0");
}

TEST_F(About, EnterAndEscCloseItFocusStartsOnOk) {
    frmAbout about(rt, registryPath, nullptr);
    // One dialog object is shown three times, so this also checks that it can be opened again
    // after Enter and after Esc.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Return}) {
        QWidget* focused = nullptr;
        // Queued before showModal blocks, the lambda runs inside the dialog's event loop. That is
        // the only place from which the key can be sent while the dialog is open.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitFor([&] { return about.isVisible(); }));
            focused = about.focusWidget();
            QTest::keyClick(focused ? focused : &about, key);
        });
        about.showModal();  // returns once the key closed it
        // An ASSERT inside the lambda leaves only the lambda, so the pointer is checked again here
        // before it is used.
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), "cmdOK");
        EXPECT_FALSE(about.isVisible());
    }
}

// Enter on the focused "System Info..." button presses it, as Space does: the
// program starts and the dialog stays open.
TEST_F(About, EnterOnTheSystemInfoButtonStartsIt) {
    registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n\"PATH\"=\"" + escaped(recorder) +
             "\"\n");
    frmAbout about(rt, registryPath, nullptr);
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return about.isVisible(); }));
        auto* button = about.findChild<QPushButton*>("cmdSysInfo");
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        // Waited for while the dialog is still open, so that isVisible on the next line shows
        // whether the key press closed it.
        EXPECT_TRUE(started(true));
        stillOpen = about.isVisible();
        // Ends the modal loop; showModal would not return otherwise, as Enter is expected to leave
        // the dialog open.
        about.reject();
    });
    about.showModal();
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(rt.messages().empty());
}

// "System Info..." fits inside the face its button's style leaves it.
TEST_F(About, TheSystemInfoCaptionFitsItsButton) {
    frmAbout about(rt, registryPath, nullptr);
    auto* button = about.findChild<QPushButton*>("cmdSysInfo");
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = QStyleOptionButton::AutoDefaultButton;
    // The width left for text is the style's contents rectangle less its button margin.
    const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() -
                     button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    // Measured without the "&" of the caption, which marks the shortcut letter and takes no room
    // of its own.
    EXPECT_LE(button->fontMetrics().horizontalAdvance(QStringLiteral("System Info...")), room);
    EXPECT_EQ(button->size(), QSize(83, 23));  // the designed size, unchanged
}

TEST_F(About, SystemInfoSearch) {
    const std::string unavailable = "System Information Is Unavailable At This Time";
    QDir().mkpath(dir.filePath("folder"));
    // The second key names a folder, not a program, so the recorder is placed there under the file
    // name the search expects.
    QFile::copy(recorder, dir.filePath("folder/MSINFO32.EXE"));
    QDir().mkpath(dir.filePath("empty"));
    const std::string first = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n";
    const std::string second = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n";
    const std::string secondGood = second + "\"MSINFO\"=\"" + escaped(dir.filePath("folder")) + "\"\n";
    struct Case {
        const char* name;
        std::string registry;
        bool starts;
    };
    // Cases that add secondGood show whether the search goes on after the first key. A PATH that
    // is too long lets it go on, so the program starts. An empty PATH ends it, although the second
    // key would have worked. The number 0000000a reads as the text "10", which names no program
    // here.
    const Case cases[] = {
        {"first key", first + "\"PATH\"=\"" + escaped(recorder) + "\"\n", true},
        {"first key wins", first + "\"PATH\"=\"" + escaped(recorder) + "\"\n" + second + "\"MSINFO\"=\"/nowhere\"\n",
         true},
        {"second key", secondGood, true},
        {"second key, no program in the folder", second + "\"MSINFO\"=\"" + escaped(dir.filePath("empty")) + "\"\n",
         false},
        {"neither key", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"PATH\"=\"x\"\n", false},
        {"no file at all", "", false},
        // A value without data ends the search at once: the second key is not tried.
        {"PATH without data", first + "\"PATH\"=hex(1):\n" + secondGood, false},
        {"PATH empty", first + "\"PATH\"=\"\"\n" + secondGood, false},
        {"PATH a number", first + "\"PATH\"=dword:0000000a\n", false},
        // Too long for the 1024-byte buffer: the first key fails, the second is tried.
        {"PATH too long", first + "\"PATH\"=\"" + std::string(1024, 'a') + "\"\n" + secondGood, true},
    };
    for (const Case& c : cases) {
        // Both traces of the previous case must go: a leftover "started" file would pass for a
        // start, and old messages would spoil the comparison of prompts.
        QFile::remove(dir.filePath("started"));
        rt.clear();
        // The name is a const char*; as a std::string it is compared by its characters, not by its
        // address.
        if (std::string(c.name) == "no file at all")
            QFile::remove(QString::fromStdString(registryPath));
        else
            registry(c.registry);
        frmAbout about(rt, registryPath, nullptr);
        about.StartSysInfo();
        EXPECT_EQ(started(c.starts), c.starts) << c.name;
        // A failed search must show the message exactly once, and a successful one must show
        // nothing.
        EXPECT_EQ(rt.prompts(), c.starts ? std::vector<std::string>{} : std::vector<std::string>{unavailable})
            << c.name;
        for (const auto& message : rt.messages())
            EXPECT_EQ(message.title, "Vantorel");
    }
}

TEST_F(About, GetKeyValueReadsTextsAndNumbers) {
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n";
    // The lengths sit on either side of the 1024-byte buffer: 1023 characters and the final 0 just
    // fit, while 1024 and the final 0 make 1025. The number 0000010a is 256 + 10, read as "266".
    registry(key + "\"Fits\"=\"" + std::string(1023, 'x') + "\"\n\"Over\"=\"" + std::string(1024, 'x') +
             "\"\n\"Quoted\"=\"a \\\"b\\\" c:\\\\d\"\n\"Number\"=dword:0000010a\n\"Bytes\"=hex:41,42\n");
    frmAbout about(rt, registryPath, nullptr);
    struct Case {
        const char* value;
        std::int16_t found;
        std::string keyVal;
    };
    const Case cases[] = {
        {"Fits", -1, std::string(1023, 'x')},
        {"Over", 0, ""},
        {"Quoted", -1, "a \"b\" c:\\d"},
        {"Number", -1, "266"},
        {"Bytes", -1, "kept"},
        {"Missing", 0, ""},
    };
    for (const Case& c : cases) {
        // The starting text tells a variable left alone from one that was emptied: "Bytes" is
        // found but keeps "kept", while "Over" and "Missing" clear it.
        std::string keyVal = "kept";
        EXPECT_EQ(about.GetKeyValue(registry::Root::LocalMachine, "SOFTWARE\\Test", c.value, keyVal), c.found)
            << c.value;
        EXPECT_EQ(keyVal, c.keyVal) << c.value;
    }
    std::string keyVal = "kept";
    // Here the key itself is missing, not just a value in it; the result must be the same, 0 and
    // an empty text.
    EXPECT_EQ(about.GetKeyValue(registry::Root::LocalMachine, "SOFTWARE\\Nothing", "PATH", keyVal), 0);
    EXPECT_EQ(keyVal, "");
}

}  // namespace
}  // namespace vantorel
