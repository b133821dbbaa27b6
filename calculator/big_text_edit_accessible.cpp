/*
 * Exposes the BigTextEdit widget to assistive technology through Qt's accessibility interfaces.
 * Once install() has registered the factory, Qt asks it for an adapter, and interface_cast() hands
 * out the adapter's text and editable-text sides. The adapter keeps no text or selection of its
 * own: queries read the widget when they are made, and changes go straight to it. Reading by unit
 * rests on unitAt(), which finds the range around an offset, and on text(start, end), which cuts
 * it out. Deleting and inserting both end in replaceText().
 */
#include "big_text_edit_accessible.h"

#include <algorithm>

#include "big_text_edit.h"

namespace vantorel {

namespace {

// The cast to BigTextEdit rests on the class name: isWidgetType() only proves that the object is
// some QWidget. A null return tells Qt that this factory has no interface for the object.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("vantorel::BigTextEdit") && object && object->isWidgetType())
        return new BigTextEditAccessible(static_cast<BigTextEdit*>(object));
    return nullptr;
}

}  // namespace

BigTextEditAccessible::BigTextEditAccessible(BigTextEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

void BigTextEditAccessible::install() {
    // The initializer of a function-local static runs once, so later calls to install() do
    // nothing.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

BigTextEdit* BigTextEditAccessible::edit() const { return static_cast<BigTextEdit*>(widget()); }

void* BigTextEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Each interface is a separate base subobject that may have its own address. The result
    // travels as void*, so the cast to the exact base must happen here, while the compiler can
    // still adjust the pointer.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString BigTextEditAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return edit()->toPlainText();  // shared with the field, not copied
    return QAccessibleWidget::text(t);
}

QAccessible::State BigTextEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

// Offsets come out in ascending order whichever way the selection was made: anchor 9 and cursor 4
// give 4 and 9. With no selection, or an index other than 0, both are 0.
void BigTextEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !edit()->hasSelection())
        return;
    *startOffset = int(std::min(edit()->anchorPosition(), edit()->cursorPosition()));
    *endOffset = int(std::max(edit()->anchorPosition(), edit()->cursorPosition()));
}

int BigTextEditAccessible::selectionCount() const { return edit()->hasSelection() ? 1 : 0; }

// There is at most one selection, so adding one sets selection 0 instead of creating a second.
void BigTextEditAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

// Collapses the selection onto the cursor, which leaves the text as it is.
void BigTextEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        edit()->setSelection(edit()->cursorPosition(), edit()->cursorPosition());
}

void BigTextEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0)
        edit()->setSelection(startOffset, endOffset);
}

int BigTextEditAccessible::cursorPosition() const { return int(edit()->cursorPosition()); }

void BigTextEditAccessible::setCursorPosition(int position) { edit()->setSelection(position, position); }

QString BigTextEditAccessible::text(int startOffset, int endOffset) const {
    const QString all = edit()->toPlainText();
    // The start is clamped first because it is the lower bound for the end. With 10 characters,
    // (7, 25) gives the last three, (4, 2) gives an empty text, and (3, -1) reads from 3 to the
    // end.
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, all.size());
    const qsizetype end = std::clamp<qsizetype>(endOffset < 0 ? all.size() : endOffset, start, all.size());
    return all.mid(start, end - start);
}

// Counts UTF-16 code units, as QString does.
int BigTextEditAccessible::characterCount() const { return int(edit()->toPlainText().size()); }

// An offset equal to the count is valid: it is the place after the last character, where the
// character unit is empty. When the result is false, start and end are left unwritten and the
// callers turn to Qt's own search.
bool BigTextEditAccessible::unitAt(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const {
    const int count = characterCount();
    if (offset < 0 || offset > count)
        return false;
    switch (boundary) {
    case QAccessible::CharBoundary:
        *start = offset;
        *end = std::min(offset + 1, count);
        return true;
    case QAccessible::LineBoundary: {
        const auto [rowStart, rowEnd] = edit()->rowAround(offset);
        *start = int(rowStart);
        *end = int(rowEnd);
        return true;
    }
    default:
        return false;  // a number is one word, sentence and paragraph: Qt's search does
    }
}

QString BigTextEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const {
    if (!unitAt(offset, boundaryType, startOffset, endOffset))
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QString BigTextEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const {
    int start = 0, end = 0;
    if (!unitAt(offset, boundaryType, &start, &end))
        return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
    *startOffset = *endOffset = start;
    // The position just before this unit lies in the preceding one. For characters, offset 5 finds
    // 5 to 6, then looks up 4 and returns 4 to 5. At the start of the text the result is empty,
    // with both offsets 0.
    if (start == 0 || !unitAt(start - 1, boundaryType, startOffset, endOffset))
        return QString();
    return text(*startOffset, *endOffset);
}

QString BigTextEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
    int start = 0, end = 0;
    if (!unitAt(offset, boundaryType, &start, &end))
        return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
    *startOffset = *endOffset = end;
    // The end is exclusive, so it is also where the next unit is looked up. In 10 characters,
    // offset 9 has its end at 10, so the result is empty with both offsets 10.
    if (end >= characterCount() || !unitAt(end, boundaryType, startOffset, endOffset))
        return QString();
    return text(*startOffset, *endOffset);
}

QRect BigTextEditAccessible::characterRect(int offset) const { return edit()->characterRect(offset); }

int BigTextEditAccessible::offsetAtPoint(const QPoint& point) const { return int(edit()->positionAtGlobal(point)); }

// Only the start is brought into view; the end index is ignored.
void BigTextEditAccessible::scrollToSubstring(int startIndex, int) { edit()->scrollToPosition(startIndex); }

QString BigTextEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;  // plain text: no attributes
    return QString();
}

void BigTextEditAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, QString()); }

// An empty range at the offset makes this a pure insertion that replaces nothing.
void BigTextEditAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

// As a user's edit: not on a field that takes no edits.
void BigTextEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    if (edit()->isReadOnly())
        return;
    // The range is selected first because the removal below acts on the selection. Whatever was
    // selected before the call is therefore lost.
    edit()->setSelection(startOffset, endOffset);
    if (text.isEmpty())
        edit()->removeSelectedText();
    else
        edit()->insertText(text);
}

}  // namespace vantorel
