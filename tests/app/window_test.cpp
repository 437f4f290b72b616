// The main window: layout, texts, fonts, tab order, anchors and keys.
#include <QLabel>
#include <memory>

#include "Unit1.h"
#include "app_test.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Wine draws Tahoma wider than Windows does ("Doğrular" 46 pixels against 41).
bool UnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
  return false;
#endif
}

struct Control {
  const char* name;
  const char* kind;
  QRect geometry;
  const char* text;
};

// Every control in creation order, at the design size of 654 x 552.
const Control kControls[] = {
    {"Label1", "QLabel", {16, 8, 41, 13}, "Doğrular"},
    {"Label2", "QLabel", {224, 8, 39, 13}, "Yanlışlar"},
    {"Memo1", "TMemo", {16, 24, 185, 489}, ""},
    {"Memo2", "TMemo", {224, 24, 196, 489}, ""},
    {"Button2", "QPushButton", {443, 53, 203, 25}, "Yer değiştiren harf hatası oluştur"},
    {"Button3", "QPushButton", {443, 84, 203, 25}, "Yanlış basılan harf hatası oluştur"},
    {"Button4", "QPushButton", {440, 147, 203, 25}, "Çift basılan harf hatası oluştur"},
    {"Button1", "QPushButton", {443, 22, 203, 25}, "Eksik harf hatası oluştur"},
    {"Button5", "QPushButton", {440, 192, 206, 25}, "Combo"},
    {"Button6", "QPushButton", {440, 115, 206, 25}, "Fazladan basılan harf hatası oluştur"},
    {"Button7", "QPushButton", {224, 521, 196, 25}, "Remove duplicates"},
    {"Button8", "QPushButton", {8, 521, 186, 25}, "Remove duplicates"},
};

const QStringList kTabOrder = {"Button1", "Memo1",   "Memo2",   "Button2", "Button3",
                               "Button4", "Button5", "Button6", "Button7", "Button8"};

QString ControlText(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(w)) return button->text();
  return static_cast<TMemo*>(w)->text();
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm2> form;

  QWidget* Control(const QString& name) { return form->findChild<QWidget*>(name); }

  void ShowForm() {
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }

 private slots:
  void init() { form = std::make_unique<TForm2>(); }
  void cleanup() { form.reset(); }

  void windowAndGlobals() {
    QCOMPARE(Form2, form.get());
    QVERIFY(dic != nullptr);
    QCOMPARE(dic->Count(), std::size_t{47});
    QCOMPARE(form->windowTitle(), QString("Brisvane Typo Generator"));
    QCOMPARE(form->size(), QSize(654, 552));
    QVERIFY(!form->windowIcon().isNull());
    QCOMPARE(form->windowIcon().availableSizes().size(), 5);  // the artwork at every size
    QCOMPARE(QCoreApplication::applicationVersion(), QString("1.0.0.0"));
    QCOMPARE(form->minimumSize(), QSize(0, 0));
    QCOMPARE(form->font().pixelSize(), 11);
    QCOMPARE(QFontInfo(form->font()).family(), QString("Tahoma"));
    form.reset();
    QVERIFY(Form2 == nullptr);
    QVERIFY(dic == nullptr);
  }

  void controlsInCreationOrder() {
    QStringList names;
    for (QObject* child : form->children())
      if (child->isWidgetType()) names << child->objectName();
    QStringList expected;
    for (const auto& c : kControls) expected << c.name;
    QCOMPARE(names, expected);
  }

  void controlGeometryAndText_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kControls)); ++i) QTest::newRow(kControls[i].name) << i;
  }
  void controlGeometryAndText() {
    QFETCH(int, index);
    const auto& c = kControls[index];
    ShowForm();
    QWidget* w = Control(c.name);
    QVERIFY(w);
    QCOMPARE(w->metaObject()->className(), c.kind);
    QCOMPARE(ControlText(w), QString::fromUtf8(c.text));
    QCOMPARE(w->pos(), c.geometry.topLeft());
    if (qobject_cast<QLabel*>(w)) {
      // Labels take the size of their text: about the designed size in Tahoma (whose line height
      // differs by a pixel or two between font files).
      QCOMPARE(w->size(), w->sizeHint());
      if (!UnderWine())
        QVERIFY2(qAbs(w->width() - c.geometry.width()) <= 3,
                 qPrintable(QString::number(w->width())));
      QVERIFY2(qAbs(w->height() - c.geometry.height()) <= 2,
               qPrintable(QString::number(w->height())));
    } else {
      QCOMPARE(w->size(), c.geometry.size());
    }
    // No text is clipped.
    if (auto* button = qobject_cast<QPushButton*>(w))
      QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width());
  }

  void tabOrderAndTabNeverTyped() {
    ShowForm();
    QCOMPARE(QApplication::focusWidget(), form->Memo1);  // the caret starts in the input box
    form->Button1->setFocus();
    QStringList forward;
    for (int i = 0; i < kTabOrder.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      forward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, kTabOrder.mid(1) + kTabOrder.mid(0, 1));
    QStringList backward;
    for (int i = 0; i < kTabOrder.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      backward << QApplication::focusWidget()->objectName();
    }
    QStringList reversed(kTabOrder.rbegin(), kTabOrder.rend());
    QCOMPARE(backward, reversed);
    // Even with Ctrl, Tab is not typed into a box.
    form->Memo2->setFocus();
    QTest::keyClick(form->Memo2, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(form->Memo1->text(), QString());
    QCOMPARE(form->Memo2->text(), QString());
  }

  void anchorsFollowTheWindowSize_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("bigger") << QSize(900, 700);
    QTest::newRow("design") << QSize(654, 552);
    QTest::newRow("smaller") << QSize(500, 400);
    QTest::newRow("tiny") << QSize(100, 50);
  }
  void anchorsFollowTheWindowSize() {
    QFETCH(QSize, size);
    ShowForm();
    const QRect label1 = form->Label1->geometry(), label2 = form->Label2->geometry();
    form->resize(size);
    QCOMPARE(form->size(), size);
    const int dx = size.width() - 654, dy = size.height() - 552;
    QCOMPARE(form->Label1->geometry(), label1);
    QCOMPARE(form->Label2->geometry(), label2);
    QCOMPARE(form->Memo1->geometry(), QRect(16, 24, 185, qMax(0, 489 + dy)));
    QCOMPARE(form->Memo2->geometry(), QRect(224, 24, qMax(0, 196 + dx), qMax(0, 489 + dy)));
    QCOMPARE(form->Button1->geometry(), QRect(443 + dx, 22, 203, 25));
    QCOMPARE(form->Button2->geometry(), QRect(443 + dx, 53, 203, 25));
    QCOMPARE(form->Button3->geometry(), QRect(443 + dx, 84, 203, 25));
    QCOMPARE(form->Button6->geometry(), QRect(440 + dx, 115, 206, 25));
    QCOMPARE(form->Button4->geometry(), QRect(440 + dx, 147, 203, 25));
    QCOMPARE(form->Button5->geometry(), QRect(440 + dx, 192, 206, 25));
    QCOMPARE(form->Button7->geometry(), QRect(224, 521 + dy, 196, 25));
    QCOMPARE(form->Button8->geometry(), QRect(8, 521 + dy, 186, 25));
    // Back to the design size, everything is where it was.
    form->resize(654, 552);
    for (const auto& c : kControls)
      if (!qobject_cast<QLabel*>(Control(c.name)))
        QCOMPARE(Control(c.name)->geometry(), c.geometry);
  }

  void ctrlASelectsThatBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Memo1 Ctrl") << "Memo1" << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Memo2 Ctrl") << "Memo2" << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Memo1 Ctrl+Shift")
        << "Memo1" << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Memo2 Ctrl+Alt")
        << "Memo2" << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("Memo2 Ctrl+Shift+Alt")
        << "Memo2"
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  }
  void ctrlASelectsThatBox() {
    QFETCH(QString, box);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    ShowForm();
    form->Memo1->setText("kitap\nçiş\n");
    form->Memo2->setText("itap\nktap\n");
    auto* target = qobject_cast<TMemo*>(Control(box));
    TMemo* other = target == form->Memo1 ? form->Memo2 : form->Memo1;
    target->setFocus();
    target->setCursorPosition(1, 1);
    QTest::keyClick(target, Qt::Key_A, modifiers);
    QCOMPARE(target->selectedText(), target->text());
    QVERIFY(!other->hasSelectedText());
    QCOMPARE(form->Memo1->text(), QString("kitap\nçiş\n"));  // nothing typed
    QCOMPARE(form->Memo2->text(), QString("itap\nktap\n"));
  }

  void otherKeysPassThrough() {
    ShowForm();
    form->Memo1->setFocus();
    QTest::keyClicks(form->Memo1, "ab");
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    QTest::keyClick(form->Memo1, 'A', Qt::ShiftModifier);
    QCOMPARE(form->Memo1->text(), QString("ab\nA"));
    QVERIFY(!form->Memo1->hasSelectedText());
  }
};

APP_TEST_MAIN(WindowTest)
#include "window_test.moc"
