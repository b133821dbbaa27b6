// What a screen reader sees of a BigTextEdit: an editable text with Qt's
// text interfaces (text and ranges, caret, selection, character positions,
// editing), as Qt's own line edit offers them. Ranges are answered from the
// field's text without copying the rest of it, so a number of millions of
// digits reads as fast as a short one.
#pragma once

#include <QAccessibleWidget>

#include "text_units.h"

namespace vantorel {

class BigTextEdit;

class BigTextEditAccessible : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
public:
    explicit BigTextEditAccessible(BigTextEdit* edit);

    // Makes Qt use this class for every BigTextEdit (once is enough).
    static void install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    BigTextEdit* edit() const;
    // The unit of `boundary` that holds offset (0 to the length; at the length
    // the unit that ends there, or an empty one), as [start, end).
    text_units::Range unitAt(int offset, QAccessible::TextBoundaryType boundary) const;
};

}  // namespace vantorel
