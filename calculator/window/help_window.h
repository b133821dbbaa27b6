// The help system: a window of its own that shows the program's help file,
// an HTML document whose <h2 id="..."> headings start its topics.
//
// openHelp opens it the way the menu commands ask: the help command 3 shows
// the contents page, 261 the search page with an empty search text. The call
// returns at once; the help window lives on its own. A help file that cannot
// be read is reported in the help window.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace vantorel {

// The help commands of the Help menu, by their numbers.
enum class HelpCommand : std::uint32_t { Contents = 3, Search = 261 };

// Shows the help window of helpFile (one per file, made on first use beside
// `window` where the screen has room, and kept with it: over it, minimised
// and closed with it) on the page the command asks for. Esc closes it.
void openHelp(QWidget* window, const std::string& helpFile, HelpCommand command);

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // A window of its own, kept with owner where there is one.
    explicit HelpWindow(const QString& helpFile, QWidget* owner = nullptr);

    const QString& helpFile() const { return m_helpFile; }
    void showContents();
    void showSearch(const QString& words);

    // The titles of the topics holding every one of the words.
    QStringList search(const QString& words) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Topic {
        QString id;
        QString title;
        QString text;  // plain text, lower case
    };
    void load();
    void showTopic(int index);

    QString m_helpFile;
    QString m_error;  // why the file could not be read
    QList<Topic> m_topics;
    QTabWidget* m_tabs = nullptr;
    QListWidget* m_contents = nullptr;
    QLineEdit* m_searchText = nullptr;
    QListWidget* m_found = nullptr;
    QTextBrowser* m_page = nullptr;
};

}  // namespace vantorel
