#include "MemoBox.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

#include "Appearance.h"

namespace {

// QScintilla's accessibility interface counts the characters from the start of the text up to
// the caret whenever the caret has moved: near the end of a box of a few million lines that is
// a fifth of a second for each keystroke, and for each stage of a run, which leaves the caret
// there. Qt creates the interface even when no assistive technology listens, so a box gets a
// plain one (an editable text widget) while none is active, and QScintilla's own once one is.
bool assistiveActive = false;

// Marks clipboard data that holds a box's bytes as they are.
constexpr const char* kBoxBytes = "typoBoxBytes";

QAccessibleInterface* MemoAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("TMemo") || assistiveActive) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

// When assistive technology starts, the boxes' plain interfaces are dropped, so that the next
// query builds QScintilla's.
class AssistiveWatch : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    assistiveActive = active;
    if (!active) return;
    for (QWidget* w : QApplication::allWidgets()) {
      if (!qobject_cast<TMemo*>(w)) continue;
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
      if (iface && !iface->textInterface())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
  }
};

void WatchAssistiveTechnology() {
  static AssistiveWatch watch;
  static const bool installed = [] {
    assistiveActive = QAccessible::isActive();
    QAccessible::installFactory(MemoAccessible);
    QAccessible::installActivationObserver(&watch);
    return true;
  }();
  (void)installed;
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QsciScintilla(parent) {
  WatchAssistiveTechnology();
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

// The colour of the frame as the style draws it: its outer line, drawn once at a scale of 1.
QColor TMemo::FrameColour() {
  QStyleOptionFrame opt;
  initStyleOption(&opt);
  opt.rect = QRect(0, 0, 8, 8);
  QImage sample(opt.rect.size(), QImage::Format_ARGB32_Premultiplied);
  sample.fill(Qt::transparent);
  {
    QPainter p(&sample);
    style()->drawControl(QStyle::CE_ShapedFrame, &opt, &p, this);
  }
  const QColor outer = sample.pixelColor(0, opt.rect.height() / 2);
  return outer.alpha() == 255 ? outer : palette().color(QPalette::Base);
}

bool TMemo::event(QEvent* e) {
  // At a fractional display scale (and at 2) the one-pixel frame covers only part of the device
  // pixels of its logical pixel, and the text area and scroll bars laid out inside it start and
  // end on half pixels: some device pixels of the box belong to none of them and would keep
  // what lay beneath, the window's background or, after a partial repaint, stale pixels. The
  // whole box is first filled with the frame's colour, so those pixels become frame.
  if (e->type() == QEvent::Paint) {
    QPainter p(this);
    p.fillRect(rect(), FrameColour());
  }
  // Tab and Shift+Tab move the focus and are never typed, whatever the other modifiers.
  if (e->type() == QEvent::KeyPress) {
    const auto* ke = static_cast<QKeyEvent*>(e);
    if (ke->matches(QKeySequence::Copy)) {
      copy();
      return true;
    }
    if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
      const bool next = ke->key() == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier);
      QWidget::focusNextPrevChild(next);
      return true;
    }
  }
  return QsciScintilla::event(e);
}

// The box's bytes [start, end) as clipboard data: plain text in UTF-8, which Qt hands to other
// programs as it is. When the middle-click selection offered by select-all holds the same
// bytes (Ctrl+A, then Ctrl+C), both share them instead of holding a copy each.
QMimeData* TMemo::TextMime(long start, long end) {
  const auto* range = reinterpret_cast<const char*>(
      SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
  const QByteArrayView view(range, end - start);
  QByteArray bytes;
  QClipboard* clipboard = QApplication::clipboard();
  if (clipboard->ownsSelection()) {
    const QMimeData* offered = clipboard->mimeData(QClipboard::Selection);
    if (offered && offered->property(kBoxBytes).toBool() &&
        offered->data(QStringLiteral("text/plain")) == view)
      bytes = offered->data(QStringLiteral("text/plain"));
  }
  if (bytes.isNull()) bytes = view.toByteArray();
  auto* mime = new QMimeData;
  mime->setData(QStringLiteral("text/plain"), bytes);
  mime->setProperty(kBoxBytes, true);
  return mime;
}

// A single ordinary selection goes to the clipboard as the box's own bytes. QScintilla would
// first copy it out, then make a QString of it (twice the size), which Qt turns back into UTF-8
// for every program that pastes it: a second or more for a few million lines.
void TMemo::copy() {
  if (SendScintilla(SCI_GETSELECTIONS) != 1 ||
      SendScintilla(SCI_GETSELECTIONMODE) != SC_SEL_STREAM) {
    QsciScintilla::copy();
    return;
  }
  const long start = SendScintilla(SCI_GETSELECTIONSTART);
  const long end = SendScintilla(SCI_GETSELECTIONEND);
  if (end <= start) return;  // nothing selected: the clipboard keeps what it has
  QApplication::clipboard()->setMimeData(TextMime(start, end));
}

// Scintilla's own select-all offers the selection to X11's middle-click paste through three
// copies of the text and a QString of it. This one selects without that, then offers the same
// text as one copy of its bytes.
void TMemo::selectAll(bool select) {
  if (!select) {
    QsciScintilla::selectAll(false);
    return;
  }
  const long length = SendScintilla(SCI_GETLENGTH);
  SendScintilla(SCI_CLEARSELECTIONS);
  SendScintilla(SCI_SETSELECTION, static_cast<unsigned long>(length), 0L);
  emit QSCN_SELCHANGED(length > 0);  // what Scintilla's claim tells QScintilla, which tracks it
  QClipboard* clipboard = QApplication::clipboard();
  if (length > 0 && clipboard->supportsSelection())
    clipboard->setMimeData(TextMime(0, length), QClipboard::Selection);
}

bool TMemo::focusNextPrevChild(bool next) {
  // QScintilla refuses to give up the focus so that it can type Tab itself.
  return QWidget::focusNextPrevChild(next);
}
