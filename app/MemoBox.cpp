#include "MemoBox.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QKeyEvent>
#include <QPalette>

#include "Appearance.h"

TMemo::TMemo(QWidget* parent) : QsciScintilla(parent) {
  // A document without style bytes: with no lexer they would only double the memory per
  // character. Document settings (code page, line ends, undo) follow the swap.
  const long doc = SendScintilla(SCI_CREATEDOCUMENT, 0UL, long{SC_DOCUMENTOPTION_STYLES_NONE});
  SendScintilla(SCI_SETDOCPOINTER, 0UL, reinterpret_cast<void*>(doc));
  SendScintilla(SCI_RELEASEDOCUMENT, 0UL, reinterpret_cast<void*>(doc));

  setUtf8(true);
  setEolMode(EolUnix);
  SendScintilla(SCI_SETPASTECONVERTENDINGS, 1UL);
  setWrapMode(WrapNone);
  setFolding(NoFoldStyle);
  SendScintilla(SCI_SETMARGINS, 0UL);
  setCaretLineVisible(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The horizontal range follows the longest line shown so far, as in a plain box.
  SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);

  const QPalette pal = palette();
  setFont(MemoFont());
  setColor(pal.color(QPalette::Text));
  setPaper(pal.color(QPalette::Base));
  SendScintilla(SCI_STYLECLEARALL);
  setSelectionBackgroundColor(pal.color(QPalette::Highlight));
  setSelectionForegroundColor(pal.color(QPalette::HighlightedText));
  setCaretForegroundColor(pal.color(QPalette::Text));

  // Keys a plain text box does not have: line duplicate/cut/delete/transpose, case changes,
  // overtype and zoom.
  for (QsciCommand* cmd : standardCommands()->commands()) {
    switch (cmd->command()) {
      case QsciCommand::LineDuplicate:
      case QsciCommand::SelectionDuplicate:
      case QsciCommand::LineCut:
      case QsciCommand::LineDelete:
      case QsciCommand::LineCopy:
      case QsciCommand::LineTranspose:
      case QsciCommand::SelectionLowerCase:
      case QsciCommand::SelectionUpperCase:
      case QsciCommand::EditToggleOvertype:
      case QsciCommand::ZoomIn:
      case QsciCommand::ZoomOut:
      case QsciCommand::ReverseLines:
        cmd->setKey(0);
        cmd->setAlternateKey(0);
        break;
      default:
        break;
    }
  }
}

bool TMemo::event(QEvent* e) {
  // Tab and Shift+Tab move the focus and are never typed, whatever the other modifiers.
  if (e->type() == QEvent::KeyPress) {
    const auto* ke = static_cast<QKeyEvent*>(e);
    if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
      const bool next = ke->key() == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier);
      QWidget::focusNextPrevChild(next);
      return true;
    }
  }
  return QsciScintilla::event(e);
}

bool TMemo::focusNextPrevChild(bool next) {
  // QScintilla refuses to give up the focus so that it can type Tab itself.
  return QWidget::focusNextPrevChild(next);
}
