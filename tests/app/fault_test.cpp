// The window under faults: a result too big to hold, input during "Combo"'s pauses, a close
// request during "Combo", and a failure after one.
#include <QClipboard>
#include <QWindow>
#include <functional>
#include <memory>

#include "Unit1.h"
#include "app_test.h"
#include "typo/generators.h"

namespace {

const QStringList kAbCombo = {"b",   "a",   "ba",  "qb",  "wb",  "sb",  "zb",  "av",  "an",  "ag",
                              "ah",  "aab", "abb", "aqb", "qab", "awb", "wab", "asb", "sab", "azb",
                              "zab", "abv", "avb", "abn", "anb", "abg", "agb", "abh", "ahb"};

// Runs `act` in each pause of a combined run (zero-time timers fire there), with the pause's
// number from 1.
class PauseProbe : public QObject {
 public:
  PauseProbe(TForm2& form, std::function<void(int)> act) : form_(form), act_(std::move(act)) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (!form_.ComboRunning() || busy_) return;
      busy_ = true;
      act_(++pauses);
      busy_ = false;
    });
    timer_.start();
  }
  int pauses = 0;

 private:
  TForm2& form_;
  std::function<void(int)> act_;
  QTimer timer_;
  bool busy_ = false;
};

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
 public:
  EventCounter(QWidget& w, QEvent::Type type) : type_(type) { w.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == type_) ++count;
    return false;
  }
  int count = 0;

 private:
  QEvent::Type type_;
};

}  // namespace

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

  // With the box's real budget: the output of a 20,000-character line would pass the 2 GB a
  // box can address, so the run is refused before anything changes.
  void oversizeGuardRefusesATwentyThousandCharacterLine_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("combo") << "Button5";
    QTest::newRow("extra key") << "Button6";
  }
  void oversizeGuardRefusesATwentyThousandCharacterLine() {
    QFETCH(QString, button);
    std::string line;
    for (int i = 0; i < 2500; ++i) line += "kitapçı ";  // 20,000 characters
    const std::string input = line + "\n";
    SetBoxText(form->Memo1, input);
    form->Memo2->setText("keep me\n");
    typo::OutputSize size;
    for (const typo::TypoKind kind : typo::kComboOrder)
      if (button == "Button5" || kind == typo::TypoKind::ExtraKey)
        size += typo::Generator{kind, dic}.MeasureText(input);
    QVERIFY(size.bytes > MemoLines::kMaxBytes);
    {
      BoxCatcher box;
      QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton);
      QVERIFY(box.seen);
      QCOMPARE(box.count, 1);
      QCOMPARE(box.text, ErrorBoxText(QString::fromStdString(typo::OversizeMessage(size, MemoLines::Footprint(size), MemoLines::kWhere))));
      QCOMPARE(box.icon, QMessageBox::Critical);
    }
    QVERIFY(BoxText(form->Memo1) == input);
    QCOMPARE(form->Memo2->text(), QString("keep me\n"));
    // The window is as before: it takes typing and runs the next command.
    for (QPushButton* b : form->Buttons()) QVERIFY(b->isEnabled());
    QVERIFY(!form->Memo1->isReadOnly() && !form->Memo2->isReadOnly());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    form->Memo1->selectAll();
    QTest::keyClicks(form->Memo1, "ab");
    QCOMPARE(form->Memo1->text(), QString("ab"));
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    QCOMPARE(BoxText(form->Memo2), Joined(kAbCombo));
  }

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

  // Clicks, typing and pasting while "Combo" waits between its stages are all refused, then
  // and afterwards: the boxes hold exactly the input and the combined output.
  void inputDuringAComboPauseChangesNothing() {
    SetBoxText(form->Memo1, "ab\n");
    form->Memo2->setText("old\n");
    QApplication::clipboard()->setText("pasted\n");
    PauseProbe probe(*form, [&](int) {
      for (QPushButton* b : form->Buttons()) QTest::mouseClick(b, Qt::LeftButton);
      for (TMemo* m : {form->Memo1, form->Memo2}) {
        QTest::keyClicks(m, "zz");
        QTest::keyClick(m, Qt::Key_Return);
        QTest::keyClick(m, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(m, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m, Qt::Key_Delete);
        QTest::keyClick(m, Qt::Key_Z, Qt::ControlModifier);  // undo
      }
    });
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    QCOMPARE(probe.pauses, 4);
    QTest::qWait(20);  // nothing was queued to run afterwards either
    QCOMPARE(BoxText(form->Memo1), std::string("ab\n"));
    QCOMPARE(BoxText(form->Memo2), Joined(kAbCombo));
    QCOMPARE(form->Memo2Lines().Count(), std::size_t(kAbCombo.size()));
  }

  // However the close is asked for, and however often, the run finishes and the window closes
  // once afterwards.
  void closeDuringComboFinishesThenCloses_data() {
    QTest::addColumn<bool>("fromWindowSystem");
    QTest::addColumn<bool>("twice");
    QTest::newRow("close()") << false << false;
    QTest::newRow("window system") << true << false;
    QTest::newRow("asked twice") << true << true;
  }
  void closeDuringComboFinishesThenCloses() {
    QFETCH(bool, fromWindowSystem);
    QFETCH(bool, twice);
    SetBoxText(form->Memo1, "ab\n");
    EventCounter hides(*form, QEvent::Hide);
    PauseProbe probe(*form, [&](int pause) {
      if (pause != 1 && !(twice && pause == 3)) return;
      if (fromWindowSystem)
        form->windowHandle()->close();
      else
        form->close();
      QVERIFY(form->isVisible());
    });
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    QCOMPARE(probe.pauses, 4);
    QCOMPARE(BoxText(form->Memo2), Joined(kAbCombo));
    QVERIFY(form->isVisible());
    QCOMPARE(hides.count, 0);
    QTRY_VERIFY(!form->isVisible());
    QTest::qWait(20);
    QCOMPARE(hides.count, 1);
    QVERIFY(dic != nullptr);  // freed with the window, not before
  }

  // A stage that fails after a close request: the error is shown, the lock is released and the
  // window still closes.
  void failureAfterACloseRequestStillCloses() {
    SetBoxText(form->Memo1, "ab\n");
    PauseProbe probe(*form, [&](int pause) {
      if (pause == 1) form->close();
      if (pause == 2) form->Memo2Lines().SetBudget(0);  // the next stage no longer fits
    });
    {
      BoxCatcher box;
      QTest::mouseClick(form->Button5, Qt::LeftButton);
      QVERIFY(box.seen);
      QVERIFY(box.text.startsWith("Not enough memory"));
    }
    QCOMPARE(probe.pauses, 2);
    QCOMPARE(BoxText(form->Memo2), Joined(kAbCombo.mid(0, 3)));  // the stages before the failure
    QVERIFY(!form->ComboRunning());
    for (QPushButton* b : form->Buttons()) QVERIFY(b->isEnabled());
    QVERIFY(!form->Memo1->isReadOnly() && !form->Memo2->isReadOnly());
    QTRY_VERIFY(!form->isVisible());
  }
};

APP_TEST_MAIN(FaultTest)
#include "fault_test.moc"
