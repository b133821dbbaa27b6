// What a screen reader says without the focus moving: a result as it
// arrives. A notification that shows is spoken by screen readers with the
// label it holds (there is no announcement of its own in this Qt); it sits
// in the window at no size, so nobody sees it.
#pragma once

#include <QFrame>

class QLabel;

namespace vantorel {

class Announcer : public QFrame {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    // Says text (three words at least: screen readers pass shorter labels over).
    void announce(const QString& text);

private:
    QLabel* m_label;
};

// What is announced of a result: all of it when it is short, else its
// length and its first digits; zero (shown as nothing) as zero.
QString resultAnnouncement(const QString& result);

}  // namespace vantorel
