// The eight command buttons, "Combo"'s pauses and lock, the error box and the size guard.
#include <QFileInfo>
#include <memory>
#include <stdexcept>

#include "Unit1.h"
#include "app_test.h"
#include "typo/generators.h"

namespace {

const QStringList kAbWrongKey = {"qb", "wb", "sb", "zb", "av", "an", "ag", "ah"};
const QStringList kAbExtraKey = {"aqb", "qab", "awb", "wab", "asb", "sab", "azb", "zab",
                                 "abv", "avb", "abn", "anb", "abg", "agb", "abh", "ahb"};
// "Combo" on "ab": missing letter, swapped letters, wrong key, doubled letter, extra key.
const QStringList kAbCombo =
    QStringList{"b", "a", "ba"} + kAbWrongKey + QStringList{"aab", "abb"} + kAbExtraKey;

}  // namespace

class CommandsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm2> form;

  QPushButton* Button(const QString& name) { return form->findChild<QPushButton*>(name); }
  void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  void SetInput(const QStringList& lines) { SetBoxText(form->Memo1, Joined(lines)); }

 private slots:
  void init() {
    form = std::make_unique<TForm2>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  void cleanup() { form.reset(); }

  void eachButtonFillsTheOutput_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("output");
    const QStringList kitap{"kitap"};
    QTest::newRow("missing") << "Button1" << kitap
                             << QStringList{"itap", "ktap", "kiap", "kitp", "kita"};
    QTest::newRow("swapped") << "Button2" << kitap
                             << QStringList{"iktap", "ktiap", "kiatp", "kitpa"};
    QTest::newRow("doubled") << "Button4" << kitap
                             << QStringList{"kkitap", "kiitap", "kittap", "kitaap", "kitapp"};
    QTest::newRow("wrong key") << "Button3" << QStringList{"ab"} << kAbWrongKey;
    QTest::newRow("extra key") << "Button6" << QStringList{"ab"} << kAbExtraKey;
    QTest::newRow("wrong key, Turkish")
        << "Button3" << QStringList{"çiş"}
        << QStringList{"öiş", ".iş", "liş", "şiş", ".iş", "çış", "çşş", "ç,ş", "çğş",
                       "çüş", "ç.ş", "çil", "çii", "çip", "çiğ", "çiç", "çi."};
    QTest::newRow("input order") << "Button1" << QStringList{"ab", "c"}
                                 << QStringList{"b", "a", ""};
    QTest::newRow("combo") << "Button5" << QStringList{"ab"} << kAbCombo;
    QTest::newRow("empty input") << "Button5" << QStringList{} << QStringList{};
    QTest::newRow("dedupe output") << "Button7" << QStringList{"x"} << QStringList{"a", "b"};
  }
  void eachButtonFillsTheOutput() {
    QFETCH(QString, button);
    QFETCH(QStringList, input);
    QFETCH(QStringList, output);
    SetInput(input);
    // Old output goes: generators clear it first; duplicate removal sorts it.
    form->Memo2->setText("b\na\nB\n");
    Click(Button(button));
    QCOMPARE(QString::fromStdString(BoxText(form->Memo2)), QString::fromStdString(Joined(output)));
    QCOMPARE(QString::fromStdString(BoxText(form->Memo1)), QString::fromStdString(Joined(input)));
  }

  void removeDuplicatesActsOnItsOwnBox() {
    form->Memo1->setText("b\na\nB\n");
    form->Memo2->setText("y\nx\ny\n");
    Click(form->Button8);
    QCOMPARE(form->Memo1->text(), QString("a\nb\n"));
    QCOMPARE(form->Memo2->text(), QString("y\nx\ny\n"));
    Click(form->Button7);
    QCOMPARE(form->Memo2->text(), QString("x\ny\n"));
    QCOMPARE(form->Memo1->text(), QString("a\nb\n"));
  }

  // "Combo" clears the old output once, then each stage appends to what the stages before it
  // left: the box seen in each pause between two stages.
  void comboStagesAppendToTheClearedOutput() {
    SetInput({"ab"});
    form->Memo2->setText("old\n");
    QStringList seen;
    QTimer probe;
    probe.setInterval(0);
    connect(&probe, &QTimer::timeout, this, [&] {
      if (!form->ComboRunning()) return;
      const QString text = form->Memo2->text();
      if (seen.isEmpty() || seen.last() != text) seen << text;
    });
    probe.start();
    Click(form->Button5);
    probe.stop();
    const QStringList stages[] = {{"b", "a"}, {"ba"}, kAbWrongKey, {"aab", "abb"}, kAbExtraKey};
    QStringList sofar;
    QStringList expected;
    for (const QStringList& stage : stages) {
      sofar += stage;
      expected << QString::fromStdString(Joined(sofar));
    }
    QCOMPARE(form->Memo2->text(), expected.takeLast());
    QCOMPARE(seen, expected);
  }

  void clickingTwiceKeepsOnlyTheSecondOutput() {
    SetInput({"ab"});
    Click(form->Button5);
    Click(form->Button5);
    QCOMPARE(BoxText(form->Memo2), Joined(kAbCombo));
    Click(form->Button3);
    QCOMPARE(BoxText(form->Memo2), Joined(kAbWrongKey));
  }

  void waitCursorWhileACommandRuns_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("onInput");
    for (const char* b :
         {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7"})
      QTest::newRow(b) << b << false;
    QTest::newRow("Button8") << "Button8" << true;
  }
  void waitCursorWhileACommandRuns() {
    QFETCH(QString, button);
    QFETCH(bool, onInput);
    SetInput({"b", "a"});
    form->Memo2->setText("y\nx\n");
    TMemo* changed = onInput ? form->Memo1 : form->Memo2;
    QList<int> shapes;
    connect(changed, &QsciScintilla::textChanged, this, [&] {
      const QCursor* c = QApplication::overrideCursor();
      shapes << (c ? int(c->shape()) : -1);
    });
    Click(Button(button));
    QVERIFY(!shapes.isEmpty());
    for (int s : shapes) QCOMPARE(s, int(Qt::WaitCursor));
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void comboLocksTheWindowBetweenStages() {
    SetInput({"ab"});
    form->Button5->setFocus();
    QList<bool> enabled, readOnly;
    int pauses = 0;
    // Zero-time timers fire in the pauses between stages.
    QTimer probe;
    probe.setInterval(0);
    connect(&probe, &QTimer::timeout, this, [&] {
      if (!form->ComboRunning()) return;
      ++pauses;
      for (QPushButton* b : form->Buttons()) enabled << b->isEnabled();
      readOnly << form->Memo1->isReadOnly() << form->Memo2->isReadOnly();
    });
    probe.start();
    Click(form->Button5);
    probe.stop();
    QVERIFY(pauses >= 1);
    QVERIFY(!enabled.contains(true));
    QVERIFY(!readOnly.contains(false));
    QCOMPARE(BoxText(form->Memo2), Joined(kAbCombo));
    for (QPushButton* b : form->Buttons()) QVERIFY(b->isEnabled());
    QVERIFY(!form->Memo1->isReadOnly());
    QVERIFY(!form->Memo2->isReadOnly());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(QApplication::focusWidget(), form->Button5);
  }

  void closeDuringComboFinishesTheRunFirst() {
    SetInput({"ab"});
    bool closeAsked = false;
    QTimer::singleShot(0, form.get(), [&] {
      closeAsked = form->ComboRunning();
      form->close();
    });
    Click(form->Button5);
    QVERIFY(closeAsked);
    // All five stages ran, and the window is still open until the event loop gets the close.
    QCOMPARE(BoxText(form->Memo2), Joined(kAbCombo));
    QVERIFY(form->isVisible());
    QTRY_VERIFY(!form->isVisible());
    QVERIFY(dic != nullptr);  // freed only with the window
  }

  void errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Item not found"
                           << "Item not found.";
    QTest::newRow("other") << "Duplicates not allowed"
                           << "Duplicates not allowed.";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("hyphen 0x2D") << "a-"
                                 << "a-";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("exclamation") << "Stop!"
                                 << "Stop!";
    QTest::newRow("space") << "trailing "
                           << "trailing ";
    QTest::newRow("line break") << "two\n"
                                << "two\n";
    QTest::newRow("slash 0x2F") << "a/"
                                << "a/.";
    QTest::newRow("digit") << "error 42"
                           << "error 42.";
    QTest::newRow("question mark 0x3F") << "why?"
                                        << "why?.";
    QTest::newRow("Turkish letter") << "Yanlış"
                                    << "Yanlış.";
  }
  void errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(ErrorBoxText(message), text);
  }

  void errorBoxCaption_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("caption");
    QTest::newRow("program") << "/usr/bin/brisvane-typo-generator"
                             << "brisvane-typo-generator";
    QTest::newRow("extension") << "C:/Apps/Project2.exe"
                               << "Project2";
    QTest::newRow("first dot") << "/opt/My.App.bin"
                               << "My";
    QTest::newRow("case") << "/x/TYPO Gen.exe"
                          << "Typo gen";
    QTest::newRow("Turkish") << "/x/ÇAY.exe"
                             << "Çay";
    QTest::newRow("one letter") << "/x/A.b"
                                << "A";
    QTest::newRow("no folder") << "Tool"
                               << "Tool";
  }
  void errorBoxCaption() {
    QFETCH(QString, file);
    QFETCH(QString, caption);
    QCOMPARE(ErrorBoxCaption(file), caption);
  }

  void failingHandlerShowsTheErrorBox_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Item not found"
                           << "Item not found.";
    QTest::newRow("full stop") << "Out of paper."
                               << "Out of paper.";
    QTest::newRow("empty") << ""
                           << "";
  }
  void failingHandlerShowsTheErrorBox() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    SetInput({"ab"});
    const std::string what = message.toStdString();
    // Injected the way the window wires its own handlers.
    auto failing = connect(form->Button1, &QPushButton::clicked, this, [what] {
      TApplication::Guard([&] { throw std::runtime_error(what); });
    });
    {
      BoxCatcher box;
      Click(form->Button1);
      QVERIFY(box.seen);
      QCOMPARE(box.count, 1);
      QCOMPARE(box.text, text);
      QCOMPARE(box.title, ErrorBoxCaption(QCoreApplication::applicationFilePath()));
      QCOMPARE(box.title, QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower());
      QCOMPARE(box.icon, QMessageBox::Critical);
      QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    disconnect(failing);
    // The window goes on working.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    Click(form->Button2);
    QCOMPARE(BoxText(form->Memo2), Joined({"ba"}));
  }

  void outputTooBigLeavesBothBoxesAlone_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("kinds");  // bit i: kComboOrder[i] is part of the run
    QTest::newRow("missing") << "Button1" << 1;
    QTest::newRow("swapped") << "Button2" << 2;
    QTest::newRow("wrong key") << "Button3" << 4;
    QTest::newRow("doubled") << "Button4" << 8;
    QTest::newRow("extra key") << "Button6" << 16;
    QTest::newRow("combo") << "Button5" << 31;
  }
  void outputTooBigLeavesBothBoxesAlone() {
    QFETCH(QString, button);
    QFETCH(int, kinds);
    const std::string input = "kitap\nçiş\nAli\n";
    SetBoxText(form->Memo1, input);
    form->Memo2->setText("keep me");
    typo::OutputSize size;
    for (int i = 0; i < 5; ++i)
      if (kinds & (1 << i)) size += typo::Generator{typo::kComboOrder[i], dic}.MeasureText(input);
    form->Memo2Lines().SetBudget(MemoLines::Footprint(size) - 1);
    {
      BoxCatcher box;
      Click(Button(button));
      QVERIFY(box.seen);
      QCOMPARE(box.text, ErrorBoxText(QString::fromStdString(typo::OversizeMessage(size, MemoLines::Footprint(size), MemoLines::kWhere))));
      QVERIFY(box.text.startsWith("Not enough memory"));
      QVERIFY(box.text.contains(" of text, about "));
      QVERIFY(box.text.contains(" in the text box)"));
    }
    QCOMPARE(BoxText(form->Memo1), input);
    QCOMPARE(form->Memo2->text(), QString("keep me"));
    for (QPushButton* b : form->Buttons()) QVERIFY(b->isEnabled());
    QVERIFY(!form->Memo2->isReadOnly());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // With room enough, the same click works.
    form->Memo2Lines().SetBudget(MemoLines::Footprint(size));
    Click(Button(button));
    QCOMPARE(form->Memo2Lines().Count(), std::size_t(size.lines));
    QCOMPARE(form->Memo2Lines().Text().size(), std::size_t(size.bytes));
  }
};

APP_TEST_MAIN(CommandsTest)
#include "commands_test.moc"
