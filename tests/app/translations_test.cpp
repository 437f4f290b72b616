// The platform's texts follow the user's language: the boxes' right-click edit menu and the
// error box's button. CMakeLists.txt runs this once per locale, with the expected language
// ("tr", "de" or "en") as the first argument. Turkish comes from the program's own catalog for
// QScintilla, German from QScintilla's.
#include <QContextMenuEvent>
#include <QMenu>
#include <cstdio>

#include "app_test.h"

namespace {

struct PlatformTexts {
  QStringList menu;  // the edit menu's entries, separators left out
  QString ok;        // the error box's button
};

const PlatformTexts kTurkish = {
    {"&Geri al", "&Yinele", "Ke&s", "&Kopyala", "Ya&pıştır", "Sil", "Tümünü Seç"}, "Tamam"};
const PlatformTexts kGerman = {{"&Rückgängig", "Wieder&herstellen", "&Ausschneiden", "&Kopieren",
                                "Ein&fügen", "Löschen", "Alle auswählen"},
                               "OK"};
const PlatformTexts kEnglish = {
    {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}, "OK"};

const PlatformTexts* expected = nullptr;

}  // namespace

class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  // A right click opens the box's edit menu.
  void editMenuIsInTheUsersLanguage() {
    TMemo box;
    box.setText("kitap\n");
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QPoint at(10, 10);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, box.viewport()->mapToGlobal(at));
    QApplication::sendEvent(box.viewport(), &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QStringList entries;
    for (const QAction* action : menu->actions())
      if (!action->isSeparator()) entries << action->text();
    menu->close();
    QCOMPARE(entries, expected->menu);
  }

  void errorBoxButtonIsInTheUsersLanguage() {
    BoxCatcher box;
    TApplication::ShowException("Out of memory");
    QVERIFY(box.seen);
    QCOMPARE(box.okText, expected->ok);
  }
};

int main(int argc, char** argv) {
  const QString language = argc > 1 ? QString(argv[1]) : QString();
  if (language == "tr")
    expected = &kTurkish;
  else if (language == "de")
    expected = &kGerman;
  else if (language == "en")
    expected = &kEnglish;
  else {
    std::fputs("usage: translations_test tr|de|en [QtTest options]\n", stderr);
    return 2;
  }
  argv[1] = argv[0];  // the rest is Qt's and QtTest's
  --argc;
  ++argv;
  TApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  TranslationsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "translations_test.moc"
