// Helpers shared by the window tests.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <string>

#include "Application.h"
#include "MemoBox.h"

// The tests run under the program's own application object, so that exceptions escaping a
// handler reach its error box as they do in the program.
#define APP_TEST_MAIN(TestClass)            \
  int main(int argc, char** argv) {         \
    TApplication app(argc, argv);           \
    app.setQuitOnLastWindowClosed(false);   \
    TestClass test;                         \
    return QTest::qExec(&test, argc, argv); \
  }

inline std::string BoxText(const TMemo* box) {
  return std::string(box->text().toUtf8().constData());
}

inline void SetBoxText(TMemo* box, const std::string& text) {
  box->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

// Lines joined, each followed by LF.
inline std::string Joined(const QStringList& lines) {
  std::string s;
  for (const QString& l : lines) s += l.toStdString() + '\n';
  return s;
}

// Watches for modal message boxes while it lives: records the first one it sees and closes
// every one with its OK button.
class BoxCatcher : public QObject {
 public:
  BoxCatcher() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      if (!seen) {
        seen = true;
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = box->standardButtons();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) okText = ok->text();
      }
      ++count;
      if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
      else
        box->reject();
    });
    timer_.start();
  }

  bool seen = false;
  int count = 0;
  QString text;
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QString okText;

 private:
  QTimer timer_;
};
