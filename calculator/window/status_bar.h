// The window's status bar: panel 1 is the program's status line and takes the
// width the others leave; panels 2 and 3 show the current date and time in
// the system's short formats and keep themselves current.
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace vantorel {

class StatusBar : public QWidget {
    Q_OBJECT
public:
    // minimumPanelWidth in pixels.
    StatusBar(int minimumPanelWidth, QWidget* parent);

    // Panels are counted from 1.
    QString panelText(int panel) const;
    // Sets panel 1's text and repaints it at once.
    void setStatusText(const QString& text);

private:
    void showDateAndTime();

    QLabel* m_panels[3];
    QTimer m_clock;
    int m_tickMs = 60'000;
};

}  // namespace vantorel
