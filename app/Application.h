// The application object: catches exceptions that escape an event handler and shows them in the
// error box, so that the handler ends and the window stays usable.
#pragma once

#include <QApplication>
#include <QString>

class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Shows `message` in the modal error box (one OK button) and returns when it is closed.
  static void ShowException(const QString& message);
  // Shows the exception being handled (call it from a catch block) in the error box.
  static void ShowCurrentException();
  // Runs `handler`; an exception it throws is shown in the error box right there, before it
  // could unwind through Qt's event dispatch, which is built without exception support and
  // would skip its own clean-up.
  template <class F>
  static void Guard(F&& handler) {
    try {
      handler();
    } catch (...) {
      ShowCurrentException();
    }
  }
};

// The error box's text: the message with a full stop added, unless it is empty or already ends
// in a full stop or a character below it (punctuation such as "!" or ",", space, control).
QString ErrorBoxText(const QString& message);
// The error box's caption, from the program file: its name without folder, cut at the first
// full stop, every character after the first in lower case.
QString ErrorBoxCaption(const QString& programFile);
