// The calculator window's menu and toolbar commands: print, exit, the
// clipboard on the focused field, the fields' context menu, help and About.
#include "frm_main.h"

#include <QApplication>
#include <QMenu>

#include <new>
#include <stdexcept>

#include "frm_about.h"
#include "help_window.h"

namespace vantorel {

void frmMain::tbToolBar_ButtonClick(const QString& key) {
    if (key == QLatin1String("Print"))
        mnuFilePrint_Click();
    else if (key == QLatin1String("Cut"))
        mnuEditCut_Click();
    else if (key == QLatin1String("Copy"))
        mnuEditCopy_Click();
    else if (key == QLatin1String("Paste"))
        mnuEditPaste_Click();
}

void frmMain::mnuFileExit_Click() { close(); }

void frmMain::mnuFilePrint_Click() { m_rt.msgBox(text::kPrintPlaceholder, runtime::kStyleOkOnly); }

// Only the three fields have a selection; with any other control focused the
// clipboard commands do nothing.
BigTextEdit* frmMain::focusedField() const {
    QWidget* focused = QApplication::focusWidget();
    for (BigTextEdit* field : {zahl1, zahl2, result}) {
        if (focused == field)
            return field;
    }
    return nullptr;
}

namespace {

// A clipboard command on a text too big for the memory left: a message, and
// the field and the clipboard as they were.
template <typename Edit>
void outOfMemoryIsAMessage(runtime::Runtime& rt, Edit edit) {
    try {
        edit();
    } catch (const std::bad_alloc&) {
        rt.msgBox(text::kOutOfMemory, runtime::kStyleOkOnly);
    } catch (const std::length_error&) {
        rt.msgBox(text::kOutOfMemory, runtime::kStyleOkOnly);
    }
}

}  // namespace

void frmMain::mnuEditCopy_Click() {
    // The selection is shared, not copied, and converted when a program asks
    // for it: the clipboard is the new text's before this returns.
    if (BigTextEdit* field = focusedField()) {
        outOfMemoryIsAMessage(m_rt, [&] {
            m_rt.offerClipboardText([text = field->selectedText()] { return text.toStdString(); });
        });
    }
}

void frmMain::mnuEditCut_Click() {
    BigTextEdit* field = focusedField();
    if (!field)
        return;
    outOfMemoryIsAMessage(m_rt, [&] {
        m_rt.offerClipboardText([text = field->selectedText()] { return text.toStdString(); });
        if (!field->isReadOnly())
            field->removeSelectedText();
    });
}

void frmMain::mnuEditPaste_Click() {
    BigTextEdit* field = focusedField();
    if (field && !field->isReadOnly())
        outOfMemoryIsAMessage(m_rt, [&] { field->insertText(QString::fromStdString(m_rt.clipboardText())); });
}

// A field's context menu: the Edit menu's commands on that field, with what
// else a text box offers.
void frmMain::showFieldMenu(BigTextEdit* field, QPoint globalPos) {
    field->setFocus(Qt::PopupFocusReason);
    const bool editable = !field->isReadOnly();
    const bool selected = field->hasSelection();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("fieldMenu"));
    menu.addAction(tr("&Undo"), field, &BigTextEdit::undo)->setEnabled(editable && field->isUndoAvailable());
    menu.addAction(tr("&Redo"), field, &BigTextEdit::redo)->setEnabled(editable && field->isRedoAvailable());
    menu.addSeparator();
    menu.addAction(tr("Cu&t"), this, &frmMain::mnuEditCut_Click)->setEnabled(editable && selected);
    menu.addAction(tr("&Copy"), this, &frmMain::mnuEditCopy_Click)->setEnabled(selected);
    menu.addAction(tr("&Paste"), this, &frmMain::mnuEditPaste_Click)->setEnabled(editable);
    menu.addAction(tr("&Delete"), field, &BigTextEdit::removeSelectedText)->setEnabled(editable && selected);
    menu.addSeparator();
    menu.addAction(tr("Select &All"), field, &BigTextEdit::selectAll)->setEnabled(!field->toPlainText().isEmpty());
    menu.exec(globalPos);
}

void frmMain::showHelp(HelpCommand command) {
    const std::string& helpFile = m_rt.app().helpFile;
    if (helpFile.empty()) {
        m_rt.msgBox(text::kNoHelp, runtime::kStyleInformation, windowTitle().toStdString());
        return;
    }
    try {
        openHelp(this, helpFile, command);
    } catch (const std::exception& error) {
        m_rt.msgBox(error.what(), runtime::kStyleOkOnly);
    }
}

void frmMain::mnuHelpContents_Click() { showHelp(HelpCommand::Contents); }
void frmMain::mnuHelpSearch_Click() { showHelp(HelpCommand::Search); }

void frmMain::mnuHelpAbout_Click() {
    if (!m_about)
        m_about = new frmAbout(m_rt, registry::Registry::configuredPath(), this);
    m_about->showModal();
}

}  // namespace vantorel
