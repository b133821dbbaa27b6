/*
 * Answers assistive technology's questions about a BigTextEdit and carries out its edits, reading
 * text, rows and selection from the widget at each call and keeping no copy. A factory registered
 * with Qt creates the object for a matching widget, and interface_cast then hands out its text and
 * editing interfaces. Reading at, before or after an offset rests on unitAt, neighbours being
 * found from the edges of the unit at hand. Edits select a range and use the widget's own editing
 * calls, so they can be undone and are announced like other edits.
 */
#include "big_text_edit_accessible.h"

#include <algorithm>

#include "big_text_edit.h"
#include "text_units.h"

namespace vantorel {

namespace {

QAccessibleInterface* factory(const QString& className, QObject* object) {
    // The name must match the class name in Qt's meta-object, namespace included, or the field
    // falls back to a generic interface. Returning null lets Qt look further; a returned object
    // belongs to Qt's accessibility cache.
    if (className == QLatin1String("vantorel::BigTextEdit") && object && object->isWidgetType())
        return new BigTextEditAccessible(static_cast<BigTextEdit*>(object));
    return nullptr;
}

}  // namespace

BigTextEditAccessible::BigTextEditAccessible(BigTextEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

void BigTextEditAccessible::install() {
    // The initialiser of a local static runs once, so each field's constructor can call this.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

BigTextEdit* BigTextEditAccessible::edit() const { return static_cast<BigTextEdit*>(widget()); }

void* BigTextEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The casts matter: each interface is a separate base at its own address, and once the pointer
    // is void* the compiler can no longer adjust it.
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

void BigTextEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // The field has at most one selection, index 0; for others the range stays 0 to 0. The anchor
    // can lie behind the caret, so anchor 9 and caret 4 are reported as 4 to 9.
    if (selectionIndex != 0 || !edit()->hasSelection())
        return;
    *startOffset = int(std::min(edit()->anchorPosition(), edit()->cursorPosition()));
    *endOffset = int(std::max(edit()->anchorPosition(), edit()->cursorPosition()));
}

int BigTextEditAccessible::selectionCount() const { return edit()->hasSelection() ? 1 : 0; }

// Replaces the current selection, since there can be only one.
void BigTextEditAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void BigTextEditAccessible::removeSelection(int selectionIndex) {
    // Collapses the selection onto the caret; the text stays.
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
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, all.size());
    // A negative end means the end of the text. The start is clamped first and is the lower bound
    // here, so a reversed range such as 7 to 3 yields an empty string.
    const qsizetype end = std::clamp<qsizetype>(endOffset < 0 ? all.size() : endOffset, start, all.size());
    return all.mid(start, end - start);
}

int BigTextEditAccessible::characterCount() const { return int(edit()->toPlainText().size()); }

// Every unit is answered here, from the field's text and rows, in time bounded
// by the unit's length: Qt's generic search copies the whole text and, asked
// at the offset past the last character, never returns.
text_units::Range BigTextEditAccessible::unitAt(int offset, QAccessible::TextBoundaryType boundary) const {
    const QString all = edit()->toPlainText();
    const qsizetype count = all.size();
    switch (boundary) {
    case QAccessible::CharBoundary:
        // At the text's length this gives an empty range instead of reaching past the end.
        return {offset, std::min<qsizetype>(offset + 1, count)};
    case QAccessible::WordBoundary:
        return text_units::wordAround(all, offset);
    case QAccessible::SentenceBoundary:
        return text_units::sentenceAround(all, offset);
    case QAccessible::ParagraphBoundary:
        return text_units::paragraphAround(all, offset);
    case QAccessible::LineBoundary:
        return edit()->rowAround(offset);
    case QAccessible::NoBoundary:
        break;
    }
    return {0, count};
}

QString BigTextEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const {
    *startOffset = *endOffset = -1;
    // The length itself is a valid offset, as the caret can stand there. Outside that, both
    // offsets stay -1.
    if (offset < 0 || offset > characterCount())
        return QString();
    const auto [start, end] = unitAt(offset, boundaryType);
    *startOffset = int(start);
    *endOffset = int(end);
    return text(*startOffset, *endOffset);
}

QString BigTextEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > characterCount())
        return QString();
    // The character before this unit belongs to the previous one. With rows 0 to 50 and 50 to 100,
    // offset 60 gives start 50, and asking at 49 returns 0 to 50. If the unit starts at 0, the
    // result is an empty range there.
    const qsizetype start = unitAt(offset, boundaryType).first;
    *startOffset = *endOffset = int(start);
    if (start == 0)
        return QString();
    return textAtOffset(int(start - 1), boundaryType, startOffset, endOffset);
}

QString BigTextEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                               int* endOffset) const {
    *startOffset = *endOffset = -1;
    const int count = characterCount();
    if (offset < 0 || offset > count)
        return QString();
    // The end is exclusive, so it is already the next unit's first offset: in rows of 50, offset
    // 10 leads to 50 and so to 50 to 100. At the end of the text the range is empty.
    const qsizetype end = unitAt(offset, boundaryType).second;
    *startOffset = *endOffset = int(end);
    if (end >= count)
        return QString();
    return textAtOffset(int(end), boundaryType, startOffset, endOffset);
}

QRect BigTextEditAccessible::characterRect(int offset) const { return edit()->characterRect(offset); }

int BigTextEditAccessible::offsetAtPoint(const QPoint& point) const { return int(edit()->positionAtGlobal(point)); }

// Only the start is brought into view; the end index is ignored.
void BigTextEditAccessible::scrollToSubstring(int startIndex, int) { edit()->scrollToPosition(startIndex); }

// Plain text: one run without attributes over the whole text. A reader reads
// a field run by run, so an empty run would cut its last character off.
QString BigTextEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    const int count = characterCount();
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    *startOffset = 0;
    *endOffset = count;
    return QString();
}

void BigTextEditAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void BigTextEditAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

// As a user's edit: not on a field that takes no edits.
void BigTextEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    // Checked here because the widget's own editing calls also work on a read-only field.
    if (edit()->isReadOnly())
        return;
    // The edit calls act on the selection, so the range is selected first, clamped to the text. An
    // insertion passes equal offsets, which also drops any earlier selection so that it is not
    // overwritten.
    edit()->setSelection(startOffset, endOffset);
    if (text.isEmpty())
        edit()->removeSelectedText();
    else
        edit()->insertText(text);
}

}  // namespace vantorel
