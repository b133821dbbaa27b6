// main() of the tests that need a QApplication: the offscreen platform (unless
// VANTOREL_TEST_PLATFORM names another, as the AT-SPI run does), and Qt's test
// locations for settings so no user's own are touched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("VANTOREL_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
