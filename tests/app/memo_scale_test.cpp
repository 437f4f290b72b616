// Boxes with large texts: a run's output made room for up front, and an accessibility
// interface that costs nothing while no assistive technology listens.
#include <QAccessible>
#include <QAccessibleWidget>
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
