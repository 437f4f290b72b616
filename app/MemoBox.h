// A QScintilla box set up to look and act like a plain multi-line text box: no margins, no
// folding, no wrapping, both scroll bars, LF line ends, Tab moves the focus.
#pragma once

#include <Qsci/qsciscintilla.h>

class TMemo : public QsciScintilla {
  Q_OBJECT
 public:
  explicit TMemo(QWidget* parent = nullptr);

 protected:
  bool event(QEvent* e) override;
  bool focusNextPrevChild(bool next) override;
};
