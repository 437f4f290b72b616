// A QScintilla box set up to look and act like a plain multi-line text box: no margins, no
// folding, no wrapping, both scroll bars, LF line ends, Tab moves the focus.
#pragma once

#include <Qsci/qsciscintilla.h>

class QMimeData;

class TMemo : public QsciScintilla {
  Q_OBJECT
 public:
  explicit TMemo(QWidget* parent = nullptr);

  // Copies the selection to the clipboard, as QScintilla does; Ctrl+C and Ctrl+Insert land here.
  void copy() override;
  // Selects the whole text (or, with false, nothing), as QScintilla does.
  void selectAll(bool select = true) override;

 protected:
  bool event(QEvent* e) override;
  QMimeData* TextMime(long start, long end);
  QColor FrameColour();
  bool focusNextPrevChild(bool next) override;
};
