// The windows under other styles, a dark palette and a scaled screen: each
// picture button shows its whole picture in its designed face (the button
// less a one-pixel border), sharp at the screen's scale, the toolbar's
// glyphs stay visible on a dark toolbar, and every text of every window (the
// calculator, About, the help) stands out from what it is drawn on. Run at
// scale 1 and, by CTest, with QT_SCALE_FACTOR=2.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QTextBrowser>
#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>

#include <map>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "big_text_edit.h"
#include "frm_about.h"
#include "frm_main.h"
#include "scripted_runtime.h"

namespace vantorel {
namespace {

QPalette darkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(21, 83, 158));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return dark;
}

class Styles : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_oldStyle = QApplication::style()->name();
        m_oldPalette = QApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QString::fromUtf8(GetParam())));
        QApplication::setPalette(darkPalette());
        window = std::make_unique<frmMain>(rt);
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        QApplication::setStyle(QStyleFactory::create(m_oldStyle));
        QApplication::setPalette(m_oldPalette);
    }

    runtime::ScriptedRuntime rt;
    std::unique_ptr<frmMain> window;

private:
    QString m_oldStyle;
    QPalette m_oldPalette;
};

// The picture a button shows, in device pixels, against the picture file of
// that scale: the number of pixels of its face that differ.
int differingPixels(QWidget* button, const QString& name, const QImage& shot, qreal ratio) {
    const QString suffix = ratio > 1 ? QStringLiteral("@2x") : QString();
    const QImage picture = QImage(QStringLiteral(":/assets/") + name + suffix + QStringLiteral(".jpg"))
                               .convertToFormat(QImage::Format_RGB32);
    if (picture.isNull() || shot.size() != button->size() * ratio)
        return -1;
    // The picture centred on the button, in device pixels.
    const QSize logical = picture.size() / (ratio > 1 ? 2 : 1);
    const QPoint offset = (QRect(QPoint(0, 0), button->size()).center() - QRect(QPoint(0, 0), logical).center()) *
                          ratio;
    const QRect face = QRect(QPoint(1, 1), button->size() - QSize(2, 2));
    const QRect deviceFace(face.topLeft() * ratio, face.size() * ratio);
    int differing = 0;
    for (int y = deviceFace.top(); y <= deviceFace.bottom(); ++y) {
        for (int x = deviceFace.left(); x <= deviceFace.right(); ++x) {
            const QPoint at = QPoint(x, y) - offset;
            if (picture.rect().contains(at) && shot.pixel(x, y) != picture.pixel(at))
                ++differing;
        }
    }
    return differing;
}

const char* const kPictureButtons[] = {"addition", "subtraktion", "multi", "division", "powerof", "change"};

TEST_P(Styles, EachButtonShowsItsWholePictureAtTheScreensScale) {
    const qreal ratio = qApp->devicePixelRatio();
    for (const char* name : kPictureButtons) {
        auto* button = window->findChild<QWidget*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(differingPixels(button, QString::fromUtf8(name), shot, ratio), 0)
            << name << " under " << GetParam() << " at scale " << ratio;
    }
}

// Drawn at another scale than the screen's (the window moved to another
// screen, or the screen's scale changed), a button shows that scale's picture.
TEST_P(Styles, EachButtonFollowsTheScaleItIsDrawnAt) {
    for (const qreal ratio : {1.0, 2.0, 1.0}) {
        for (const char* name : kPictureButtons) {
            auto* button = window->findChild<QWidget*>(QString::fromUtf8(name));
            ASSERT_NE(button, nullptr) << name;
            QImage shot(button->size() * ratio, QImage::Format_RGB32);
            shot.setDevicePixelRatio(ratio);
            button->render(&shot);
            EXPECT_EQ(differingPixels(button, QString::fromUtf8(name), shot, ratio), 0)
                << name << " under " << GetParam() << " drawn at scale " << ratio;
        }
    }
}

// A glyph's outline is what meets the toolbar: it must stand out from it. The
// dark lines inside a glyph (on the white pages of Copy and Paste) meet only
// the glyph's own light pixels and must stay, or the pages go blank.
TEST_P(Styles, ToolbarGlyphsStayVisibleOnADarkToolbar) {
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    const QColor background = toolbar->palette().color(QPalette::Window);
    for (const char* key : {"Print", "Cut", "Copy", "Paste"}) {
        auto* action = toolbar->findChild<QAction*>(QStringLiteral("tbToolBar_") + QString::fromUtf8(key));
        ASSERT_NE(action, nullptr) << key;
        for (const int size : {16, 24, 32}) {
            const QImage glyph =
                action->icon().pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(glyph.width(), size) << key;
            const auto outline = [&glyph](int x, int y) {
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (!glyph.rect().contains(x + dx, y + dy) || qAlpha(glyph.pixel(x + dx, y + dy)) < 128)
                            return true;
                    }
                }
                return false;
            };
            int opaque = 0, lost = 0, darkInside = 0;
            for (int y = 0; y < glyph.height(); ++y) {
                for (int x = 0; x < glyph.width(); ++x) {
                    const QRgb pixel = glyph.pixel(x, y);
                    if (qAlpha(pixel) < 128)
                        continue;
                    ++opaque;
                    if (!outline(x, y))
                        darkInside += qGray(pixel) < 80;
                    else
                        lost += std::abs(qGray(pixel) - qGray(background.rgb())) < 40;  // dark on dark
                }
            }
            EXPECT_GT(opaque, 0) << key << ' ' << size;
            EXPECT_EQ(lost, 0) << key << ' ' << size << ": outline pixels that vanish on the toolbar";
            if (std::string_view(key) == "Copy" || std::string_view(key) == "Paste") {
                EXPECT_GT(darkInside, 0) << key << ' ' << size << ": the lines on the pages are gone";
            }
        }
    }
}

// WCAG's contrast ratio of two colours, 1 (the same) to 21 (black on white).
double contrast(QRgb a, QRgb b) {
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every text a window shows, as drawn: the ink that stands out most from the
// commonest colour of the control (its background) must stand out by WCAG's
// 4.5 to 1 for text. Black on a dark grey is about 1.5.
void expectReadable(QWidget* window, const std::string& which) {
    int checked = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisible())
            continue;
        QWidget* surface = nullptr;
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty())
            surface = label;
        else if (auto* button = qobject_cast<QAbstractButton*>(control);
                 button && !button->text().isEmpty() && button->icon().isNull())
            surface = button;
        else if (auto* field = qobject_cast<BigTextEdit*>(control); field && !field->toPlainText().isEmpty())
            surface = field->viewport();
        else if (auto* browser = qobject_cast<QTextBrowser*>(control); browser && !browser->toPlainText().isEmpty())
            surface = browser->viewport();
        else if (auto* list = qobject_cast<QListWidget*>(control); list && list->count() > 0)
            surface = list->viewport();
        else if (qobject_cast<QMenuBar*>(control))
            surface = control;
        if (!surface)
            continue;
        const QImage shot = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::map<QRgb, int> counts;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ++counts[shot.pixel(x, y)];
        const QRgb background =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        double best = 1;
        for (const auto& [colour, count] : counts)
            best = std::max(best, contrast(colour, background));
        EXPECT_GE(best, 4.5) << which << ": " << control->metaObject()->className() << ' '
                             << control->objectName().toStdString() << " reads at " << best << " to 1";
        ++checked;
    }
    EXPECT_GT(checked, 1) << which;
}

TEST_P(Styles, EveryWindowsTextsAreReadable) {
    expectReadable(window.get(), "the calculator");

    frmAbout about(rt, "", window.get());
    about.Form_Load();
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    expectReadable(&about, "About");
    about.close();

    rt.app().helpFile = VANTOREL_HELP_FILE;
    window->mnuHelpContents_Click();
    QWidget* help = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "helpWindow" && top->isVisible())
            help = top;
    }
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    expectReadable(help, "the help");
    help->close();
}

INSTANTIATE_TEST_SUITE_P(DarkPalette, Styles, ::testing::Values("Fusion", "Windows"));

}  // namespace
}  // namespace vantorel
