// The LineList over a QScintilla box, and the box's plain-text set-up.
#include <QClipboard>
#include <memory>
#include <optional>
#include <stdexcept>

#include "MemoLines.h"
#include "app_test.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using Sci = QsciScintillaBase;

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

class MemoLinesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TMemo> box;
  std::unique_ptr<MemoLines> lines;

 private slots:
  void init() {
    box = std::make_unique<TMemo>();
    box->resize(200, 200);
    lines = std::make_unique<MemoLines>(*box);
  }
  void cleanup() {
    lines.reset();
    box.reset();
  }

  void boxIsSetUpAsPlainText() {
    QCOMPARE(box->SendScintilla(Sci::SCI_GETDOCUMENTOPTIONS),
             long{Sci::SC_DOCUMENTOPTION_STYLES_NONE});
    QCOMPARE(box->SendScintilla(Sci::SCI_GETCODEPAGE), long{Sci::SC_CP_UTF8});
    QCOMPARE(box->eolMode(), QsciScintilla::EolUnix);
    QCOMPARE(box->SendScintilla(Sci::SCI_GETPASTECONVERTENDINGS), 1L);
    QCOMPARE(box->wrapMode(), QsciScintilla::WrapNone);
    for (int m = 0; m < box->margins(); ++m) QCOMPARE(box->marginWidth(m), 0);
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(box->lexer() == nullptr);
    const QFont f = box->font();
    QVERIFY2(f.family() == "Courier New" || f.family() == "Liberation Mono",
             qPrintable(f.family()));
    QCOMPARE(f.pointSize(), 9);
  }

  void countAndGet_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one unterminated") << "a" << QStringList{"a"};
    QTest::newRow("one terminated") << "a\n" << QStringList{"a"};
    QTest::newRow("two") << "ab\nc" << QStringList{"ab", "c"};
    QTest::newRow("empty lines") << "\n\nx\n\n" << QStringList{"", "", "x", ""};
    QTest::newRow("one empty line") << "\n" << QStringList{""};
    QTest::newRow("turkish") << "çiş\nİnce ılık\n" << QStringList{"çiş", "İnce ılık"};
    QTest::newRow("CRLF and CR") << "a\r\nb\rc" << QStringList{"a", "b", "c"};
  }
  void countAndGet() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    box->setText(text);
    QCOMPARE(lines->Count(), static_cast<std::size_t>(expected.size()));
    for (int i = 0; i < expected.size(); ++i)
      QCOMPARE(QString::fromStdString(lines->Get(i)), expected[i]);
    QCOMPARE(lines->Text(), Joined(expected));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, lines->Get(expected.size()));
    // In place only where every line break is LF already: the box's bytes as they are.
    const std::optional<std::string_view> view = lines->TextView();
    QCOMPARE(view.has_value(), !text.contains('\r'));
    if (view) QCOMPARE(std::string(*view), text.toStdString());
  }

  void longLinesAreReadWhole() {
    const std::string line(10000, 'x');
    SetBoxText(box.get(), line + "\nend");
    QCOMPARE(lines->Get(0), line);
    QCOMPARE(lines->Text(), line + "\nend\n");
  }

  void addEndsTheTextWithALineBreak_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty box") << ""
                               << "new\n";
    QTest::newRow("terminated") << "old\n"
                                << "old\nnew\n";
    QTest::newRow("unterminated") << "old"
                                  << "old\nnew\n";
  }
  void addEndsTheTextWithALineBreak() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    box->setText(before);
    lines->Add("new");
    QCOMPARE(box->text(), after);
    QCOMPARE(box->SendScintilla(Sci::SCI_GETCURRENTPOS), long(after.toUtf8().size()));
    QVERIFY(!box->hasSelectedText());
  }

  void addBlockAppendsLinesAsAddDoes() {
    box->setText("old");
    lines->AddBlock("ça\nb\n\n", 3);
    QCOMPARE(BoxText(box.get()), std::string("old\nça\nb\n\n"));
    QCOMPARE(lines->Count(), std::size_t{4});
    QCOMPARE(box->SendScintilla(Sci::SCI_GETCURRENTPOS), long(BoxText(box.get()).size()));
    lines->Clear();
    QCOMPARE(box->text(), QString());
    QCOMPARE(lines->Count(), std::size_t{0});
  }

  void assignReplacesTheLines() {
    box->setText("old\n");
    typo::MemoryLineList other{"x", "y"};
    lines->Assign(other);
    QCOMPARE(box->text(), QString("x\ny\n"));
  }

  void programChangesLeaveNoUndoHistory() {
    box->setFocus();
    box->insert("typed");
    QVERIFY(box->isUndoAvailable());
    lines->Add("run output");
    QVERIFY(!box->isUndoAvailable());
    QCOMPARE(box->SendScintilla(Sci::SCI_GETUNDOCOLLECTION), 1L);
    // The user's own edits are recorded again afterwards.
    box->insert("more");
    QVERIFY(box->isUndoAvailable());
  }

  void programChangesAreAnnouncedOnce() {
    box->setText("x\n");
    int notices = 0, changed = 0;
    connect(box.get(), &QsciScintillaBase::SCN_MODIFIED, this, [&] { ++notices; });
    connect(box.get(), &QsciScintilla::textChanged, this, [&] { ++changed; });
    {
      typo::UpdateBatch batch(*lines);
      lines->Clear();
      for (int i = 0; i < 3; ++i) lines->AddBlock("a\nb\n", 2);
      QCOMPARE(changed, 0);
    }
    QCOMPARE(changed, 1);
    lines->Add("c");
    QCOMPARE(changed, 2);
    QCOMPARE(notices, 0);
    // The user's edits are announced as usual.
    box->insert("typed");
    QVERIFY(notices > 0);
    QCOMPARE(changed, 3);
  }

  void updateBatchRepaintsOnceAtTheEnd() {
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    PaintCounter counter;
    box->viewport()->installEventFilter(&counter);
    lines->BeginUpdate();
    lines->BeginUpdate();
    lines->AddBlock("a\nb\n", 2);
    lines->EndUpdate();  // inner pair: nothing yet
    lines->Add("c");
    QVERIFY(!box->updatesEnabled());
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    QCOMPARE(box->SendScintilla(Sci::SCI_GETUNDOCOLLECTION), 0L);
    lines->EndUpdate();
    QVERIFY(box->updatesEnabled());
    QVERIFY(counter.paints >= 1);  // painted before returning
    QCOMPARE(box->text(), QString("a\nb\nc\n"));
    QCOMPARE(box->SendScintilla(Sci::SCI_GETUNDOCOLLECTION), 1L);
  }

  void readOnlyBoxStillTakesTheProgramsChanges() {
    box->setReadOnly(true);
    lines->Add("x");
    lines->Clear();
    lines->Add("y");
    QCOMPARE(box->text(), QString("y\n"));
    QVERIFY(box->isReadOnly());
  }

  void prepareRefusesWhatDoesNotFit() {
    box->setText("keep\nme");
    const typo::OutputSize incoming{10, 60};
    // A budget just below what the box would cost after appending, then just above it.
    const std::uint64_t after = MemoLines::Footprint({12, 60 + 8});
    lines->SetBudget(after - 1);
    try {
      lines->Prepare(incoming, false);
      QFAIL("no error");
    } catch (const std::runtime_error& e) {
      // The lines and text of the result, the memory of the whole box.
      QCOMPARE(std::string(e.what()), typo::OversizeMessage(incoming, after, MemoLines::kWhere));
    }
    QCOMPARE(box->text(), QString("keep\nme"));
    lines->SetBudget(after);
    lines->Prepare(incoming, false);
    // Replacing the text, only the incoming lines count.
    lines->SetBudget(MemoLines::Footprint(incoming));
    lines->Prepare(incoming, true);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, lines->Prepare(incoming, false));
  }

  void prepareKeepsTheDocumentWithinScintillasPositions() {
    lines->SetBudget(~std::uint64_t{0});
    lines->Prepare({1, MemoLines::kMaxBytes}, true);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             lines->Prepare({1, MemoLines::kMaxBytes + 1}, true));
  }

  void defaultBudgetIsHalfThePhysicalMemory() {
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    QVERIFY(GlobalMemoryStatusEx(&status));
    const std::uint64_t phys = status.ullTotalPhys;
#else
    const std::uint64_t phys = std::uint64_t(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
#endif
    QCOMPARE(MemoLines::DefaultBudget(), phys / 2);
    QCOMPARE(lines->Budget(), phys / 2);
  }

  void pasteConvertsLineEnds() {
    QApplication::clipboard()->setText("a\r\nb\rc\r\n");
    box->paste();
    QCOMPARE(box->text(), QString("a\nb\nc\n"));
  }
};

APP_TEST_MAIN(MemoLinesTest)
#include "memo_lines_test.moc"
