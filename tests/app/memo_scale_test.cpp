// Boxes with large texts: a run's output made room for up front, a copy without conversions,
// and an accessibility interface that costs nothing while no assistive technology listens.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <memory>
#include <stdexcept>

#include "MemoLines.h"
#include "app_test.h"
#include "typo/generators.h"

class MemoScaleTest : public QObject {
  Q_OBJECT

 private slots:
  // Several megabytes in many blocks, with room made for all of them by the first.
  void largeRunLandsWhole() {
    std::string words;
    for (int i = 0; i < 3000; ++i) words += "kelime" + std::to_string(i) + "çiş\n";
    const typo::NeighbourTable dic = typo::MakeTurkishQ();
    const typo::MemoryLineList input(words);
    typo::MemoryLineList expected;
    typo::ComboRun(dic, input, expected);
    QVERIFY(expected.View().size() > (std::size_t{8} << 20));

    TMemo box;
    MemoLines lines(box);
    lines.Add("eski");
    typo::ComboRun(dic, input, lines);
    QCOMPARE(lines.Count(), expected.Count());
    QVERIFY(lines.Text() == expected.View());
    QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS),
             box.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    // A run appending to what is there keeps it.
    typo::RunGenerator(typo::Generator{typo::TypoKind::MissingLetter}, typo::MemoryLineList("ab"),
                       lines, false);
    QVERIFY(lines.Text() == std::string(expected.View()) + "b\na\n");
  }

  // A run refused up front, or one that fails midway, leaves no room reserved for the next.
  void failedRunsReserveNothing() {
    TMemo box;
    MemoLines lines(box);
    lines.SetBudget(10000);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, lines.Prepare({10, 100000}, true));
    {
      typo::UpdateBatch batch(lines);
      lines.Prepare({1, 500}, true);
    }
    lines.Add("x");
    QCOMPARE(lines.Text(), std::string("x\n"));
  }

  // The clipboard gets the selection's own UTF-8 bytes, by key or by call; other kinds of
  // selection, and none, behave as QScintilla has them.
  void copyPutsTheSelectionOnTheClipboard() {
    TMemo box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    const QString text = QString::fromUtf8("Ağaç\nışık\nİnce çiş\n");
    box.setText(text);
    QClipboard* clipboard = QApplication::clipboard();

    clipboard->setText("old");
    box.setSelection(1, 0, 2, 3);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QString::fromUtf8("ışık\nİnc"));
    QCOMPARE(clipboard->mimeData()->data("text/plain"), QString::fromUtf8("ışık\nİnc").toUtf8());

    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), text);
    clipboard->setText("old");
    box.copy();
    QCOMPARE(clipboard->text(), text);

    clipboard->setText("old");
    box.setCursorPosition(1, 1);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QString("old"));

    // A rectangle: the first two characters of each line.
    box.SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR, 0L);
    box.SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET,
                      box.positionFromLineIndex(2, 2));
    QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONMODE),
             long{QsciScintillaBase::SC_SEL_RECTANGLE});
    box.copy();
    QCOMPARE(clipboard->text(), QString::fromUtf8("Ağ\nış\nİn\n"));
  }

  // Select-all skips Scintilla's own claim of the selection, but QScintilla still knows of it.
  void selectAllSelectsEverything() {
    TMemo box;
    QSignalSpy available(&box, &QsciScintilla::copyAvailable);
    box.setText(QString::fromUtf8("kitap\nçiş\n"));
    box.selectAll();
    QVERIFY(box.hasSelectedText());
    QCOMPARE(box.selectedText(), box.text());
    QVERIFY(!available.isEmpty());
    QCOMPARE(available.last().first().toBool(), true);
    QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS),
             box.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    box.setCursorPosition(0, 2);  // an ordinary selection change is tracked as before
    QVERIFY(!box.hasSelectedText());
    box.selectAll();
    box.selectAll(false);
    QVERIFY(!box.hasSelectedText());
    box.clear();
    box.selectAll();
    QVERIFY(!box.hasSelectedText());
  }

  void plainWhileNoAssistiveTechnology() {
    QVERIFY(!QAccessible::isActive());
    TMemo box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->textInterface() == nullptr);
    QCOMPARE(iface->object(), &box);
  }

  void qscintillasOwnOnceAssistiveTechnologyStarts() {
    auto before = std::make_unique<TMemo>();
    before->setText("kitap\nkalem\n");
    before->show();
    QVERIFY(QTest::qWaitForWindowExposed(before.get()));
    QVERIFY(QAccessible::queryAccessibleInterface(before.get())->textInterface() == nullptr);

    QAccessible::setActive(true);
    // The box made before, and a box made now, both read out their text.
    auto after = std::make_unique<TMemo>();
    after->setText("defter\n");
    for (TMemo* box : {before.get(), after.get()}) {
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
      QVERIFY(iface);
      QAccessibleTextInterface* text = iface->textInterface();
      QVERIFY(text);
      QCOMPARE(text->text(0, text->characterCount()), box->text());
    }
    QAccessible::setActive(false);
    // Interfaces already made stay as they are; new boxes are plain again.
    TMemo later;
    QVERIFY(QAccessible::queryAccessibleInterface(&later)->textInterface() == nullptr);
  }
};

APP_TEST_MAIN(MemoScaleTest)
#include "memo_scale_test.moc"
