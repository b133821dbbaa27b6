/*
 * Finds or makes the window for a help file, places it on the screen and fills it with the file's
 * topics and page. openHelp looks for an open window with the same path before it builds one, then
 * chooses the tab and brings the window to the front. The constructor builds and connects the
 * controls and calls load last. load fills m_topics and the contents list in step, so a contents
 * row is also an index into m_topics. Searching reads the lower-case text kept there, and showing
 * a topic scrolls the page to its anchor.
 */
#include "help_window.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QKeyEvent>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

#include "desktop.h"

namespace vantorel {

namespace {

// The open help windows, one per help file.
QList<QPointer<HelpWindow>> openWindows;

// Going through a document drops the tags and resolves the entities, so titles and search text
// hold what the reader sees.
QString plainText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

}  // namespace

// The help window's place: its designed size where the screen has room, no
// larger than the screen's available area less the frame a desktop adds;
// beside the calculator where that fits, else over it; always within the
// area, frame included.
void placeHelp(HelpWindow* help, QWidget* window) {
    const QScreen* screen = window ? window->screen() : help->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame: the calculator's own where the desktop has drawn it, else a
    // title bar's height above and a border around. A Wayland compositor,
    // which tells no window of its frame, may centre the window without its
    // title bar: room for one is kept below too.
    QMargins frame = window && window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    // Margins are also null before the calculator has a native window. With a title bar of 24 the
    // estimate is 4 left and right, 28 above, and 4 below or 28 on Wayland.
    if (frame.isNull()) {
        const int border = 4;
        const int title = help->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border;
        frame = QMargins(border, title, border, onWayland() ? title : border);
    }
    const QSize room = available.size().shrunkBy(frame);
    // The minimum is itself cut to the room, so it cannot push the window past the screen: in a
    // room of 600 by 400, the designed 720 by 520 becomes 600 by 400.
    const QSize size = help->size().boundedTo(room).expandedTo(help->minimumSizeHint().boundedTo(room));
    help->resize(size);
    const QSize outer = size.grownBy(frame);
    QRect place(window ? window->frameGeometry().topRight() + QPoint(8, 0) : available.topLeft(), outer);
    if (!available.contains(place)) {
        if (window)
            place.moveCenter(window->frameGeometry().center());
        // QRect's right() is the last pixel inside, hence the + 1: in an area from 0 to 1919 an
        // outer width of 728 may start at 1192 at most. The size was cut to the room, so the lower
        // bound of each clamp never exceeds the upper.
        place.moveLeft(std::clamp(place.left(), available.left(), available.right() + 1 - outer.width()));
        place.moveTop(std::clamp(place.top(), available.top(), available.bottom() + 1 - outer.height()));
    }
    help->move(place.topLeft());  // a window's position is its frame's
}

void openHelp(QWidget* window, const std::string& helpFile, HelpCommand command) {
    const QString path = QString::fromStdString(helpFile);
    HelpWindow* help = nullptr;
    // A closed window leaves a null QPointer in the list, which the test below skips. Paths are
    // compared as text.
    for (const QPointer<HelpWindow>& open : openWindows) {
        if (open && open->helpFile() == path)
            help = open;
    }
    if (!help) {
        help = new HelpWindow(path, window);
        // Closing deletes the window, so the next request builds a new one and reads the file
        // again.
        help->setAttribute(Qt::WA_DeleteOnClose);
        placeHelp(help, window);
        openWindows.append(help);
    }
    if (command == HelpCommand::Search)
        help->showSearch(QString());
    else
        help->showContents();
    help->show();
    help->raise();
    help->activateWindow();
}

HelpWindow::HelpWindow(const QString& helpFile, QWidget* owner) : QWidget(owner, Qt::Window), m_helpFile(helpFile) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Vantorel Help"));
    resize(720, 520);

    m_tabs = new QTabWidget;
    m_contents = new QListWidget;
    m_contents->setObjectName(QStringLiteral("helpContents"));
    m_tabs->addTab(m_contents, QStringLiteral("&Contents"));

    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    auto* prompt = new QLabel(QStringLiteral("&Type the words to find:"));
    m_searchText = new QLineEdit;
    m_searchText->setObjectName(QStringLiteral("helpSearchText"));
    prompt->setBuddy(m_searchText);
    m_found = new QListWidget;
    m_found->setObjectName(QStringLiteral("helpFound"));
    searchLayout->addWidget(prompt);
    searchLayout->addWidget(m_searchText);
    searchLayout->addWidget(new QLabel(QStringLiteral("Topics found:")));
    searchLayout->addWidget(m_found);
    m_tabs->addTab(searchPage, QStringLiteral("&Search"));

    m_page = new QTextBrowser;
    m_page->setObjectName(QStringLiteral("helpPage"));
    m_page->setOpenLinks(true);
    auto* splitter = new QSplitter;
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_page);
    // The page takes the extra width when the window grows; the sizes below act as proportions of
    // the width there is.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 500});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    // The row is -1 when the list has no current item, which showTopic ignores.
    connect(m_contents, &QListWidget::currentRowChanged, this, &HelpWindow::showTopic);
    connect(m_searchText, &QLineEdit::textChanged, this, [this](const QString& words) {
        m_found->clear();
        m_found->addItems(search(words));
    });
    // A row in the results is not an index into m_topics, since the third topic may be the first
    // one found; the title leads back to the topic.
    connect(m_found, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        for (int k = 0; k < m_topics.size(); ++k) {
            if (m_topics[k].title == item->text())
                showTopic(k);
        }
    });
    // A single click counts as activation too, also under styles that ask for a double click.
    connect(m_found, &QListWidget::itemClicked, m_found, &QListWidget::itemActivated);
    // Must come last: it writes to m_page and m_contents.
    load();
}

// Esc closes the help, as it closes a dialog (no control in it takes Esc).
void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Either failure puts its message in m_error and on the page and leaves m_topics empty, so
// searches find nothing.
void HelpWindow::load() {
    QFile file(m_helpFile);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("The help file %1 cannot be opened: %2.").arg(m_helpFile, file.errorString());
        m_page->setPlainText(m_error);
        return;
    }
    const QString html = QString::fromUtf8(file.readAll());
    // readAll reports no failure itself, so the file's error state is checked after it.
    if (file.error() != QFileDevice::NoError || !html.contains(QLatin1String("<h2"), Qt::CaseInsensitive)) {
        m_error = QStringLiteral("The help file %1 is not a help file this program can read.").arg(m_helpFile);
        m_page->setPlainText(m_error);
        return;
    }
    // HTML set from a string has no location of its own; relative names in it are looked up in the
    // help file's folder.
    m_page->setSearchPaths({QFileInfo(m_helpFile).absolutePath()});
    m_page->setHtml(html);

    // Topics run from one <h2 id="..."> heading to the next.
    static const QRegularExpression heading(QStringLiteral(R"re(<h2[^>]*\bid="([^"]+)"[^>]*>(.*?)</h2>)re"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    QList<QRegularExpressionMatch> matches;
    for (auto it = heading.globalMatch(html); it.hasNext();)
        matches.append(it.next());
    for (qsizetype k = 0; k < matches.size(); ++k) {
        // With headings at 100 and 900 in 1500 characters, the topics cover 100 to 899 and 900 to
        // 1499. Text ahead of the first heading belongs to no topic.
        const qsizetype end = k + 1 < matches.size() ? matches[k + 1].capturedStart() : html.size();
        const QString body = html.mid(matches[k].capturedStart(), end - matches[k].capturedStart());
        // The body starts at its heading, so a search also matches words of the title.
        m_topics.append({matches[k].captured(1), plainText(matches[k].captured(2)).trimmed(),
                         plainText(body).toLower()});
        m_contents->addItem(m_topics.back().title);
    }
}

void HelpWindow::showContents() {
    m_tabs->setCurrentIndex(0);
    if (m_error.isEmpty()) {
        // The scroll bar is set after the anchor, so the page ends at its very top, with anything
        // above the first heading in view.
        m_page->scrollToAnchor(m_topics.isEmpty() ? QString() : m_topics.front().id);
        m_page->verticalScrollBar()->setValue(0);
    }
    m_contents->setFocus();
}

void HelpWindow::showSearch(const QString& words) {
    m_tabs->setCurrentIndex(1);
    // A changed text refills the results through textChanged.
    m_searchText->setText(words);
    m_searchText->setFocus();
}

QStringList HelpWindow::search(const QString& words) const {
    const QStringList wanted = words.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList titles;
    // all_of is true for an empty range, so without this a blank search would list every topic.
    if (wanted.isEmpty())
        return titles;
    for (const Topic& topic : m_topics) {
        // Words match as parts of the text, in any order: "Num add" finds a topic holding "adding
        // numbers".
        if (std::all_of(wanted.begin(), wanted.end(),
                        [&topic](const QString& word) { return topic.text.contains(word); }))
            titles << topic.title;
    }
    return titles;
}

void HelpWindow::showTopic(int index) {
    if (index >= 0 && index < m_topics.size())
        m_page->scrollToAnchor(m_topics[index].id);
}

}  // namespace vantorel
