// The window under faults.
#include <memory>

#include "Unit1.h"
#include "app_test.h"

class FaultTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm2> form;

 private slots:
  void init() {
    form = std::make_unique<TForm2>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  void cleanup() { form.reset(); }

  // A failing command shows its error from inside its own click: the exception never unwinds
  // through Qt's event dispatch, which is built without exception support and would skip its
  // clean-up. Clicked here without an event, there is nothing else to catch it.
  void aCommandsErrorStaysInsideItsClick_data() {
    QTest::addColumn<QString>("button");
    for (const char* b : {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6"})
      QTest::newRow(b) << b;
  }
  void aCommandsErrorStaysInsideItsClick() {
    QFETCH(QString, button);
    SetBoxText(form->Memo1, "ab\n");
    form->Memo2Lines().SetBudget(0);
    BoxCatcher box;
    bool escaped = false;
    try {
      form->findChild<QPushButton*>(button)->click();
    } catch (...) {
      escaped = true;
    }
    QVERIFY(!escaped);
    QVERIFY(box.seen);
    QVERIFY(box.text.startsWith("Not enough memory"));
    QCOMPARE(form->Memo2->text(), QString());
  }
};

APP_TEST_MAIN(FaultTest)
#include "fault_test.moc"
