#include "Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "Appearance.h"
#include "Application.h"
#include "MemoBox.h"
#include "typo/dedupe.h"

TForm2* Form2 = nullptr;
typo::NeighbourTable* dic = nullptr;

namespace {

// The wait cursor, for as long as a command runs, also when it fails.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// While "Combo" runs it lets pending events through between its stages. A click or a keystroke
// handled there would put another command's output, or typing, into the middle of the combined
// output, so the buttons are disabled and the boxes read-only until it ends, in every case. A
// close request received meanwhile is carried out once the run has ended.
class TForm2::ComboLock {
 public:
  explicit ComboLock(TForm2& form) : form_(form), focus_(QApplication::focusWidget()) {
    form_.comboRunning_ = true;
    for (QPushButton* b : form_.Buttons()) b->setEnabled(false);
    form_.Memo1->setReadOnly(true);
    form_.Memo2->setReadOnly(true);
  }
  ~ComboLock() {
    form_.comboRunning_ = false;
    for (QPushButton* b : form_.Buttons()) b->setEnabled(true);
    form_.Memo1->setReadOnly(false);
    form_.Memo2->setReadOnly(false);
    // Disabling the focused button moved the focus on; give it back.
    if (focus_ && form_.isActiveWindow()) focus_->setFocus();
    if (form_.closePending_) {
      form_.closePending_ = false;
      TForm2* form = &form_;
      QTimer::singleShot(0, form, [form] { form->close(); });
    }
  }
  ComboLock(const ComboLock&) = delete;
  ComboLock& operator=(const ComboLock&) = delete;

 private:
  TForm2& form_;
  QPointer<QWidget> focus_;
};

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  label->move(left, top);
  label->adjustSize();  // labels take the size of their text
  return label;
}

TMemo* MakeMemo(QWidget* parent, const char* name, QRect geometry) {
  auto* memo = new TMemo(parent);
  memo->setObjectName(name);
  memo->setGeometry(geometry);
  return memo;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, QRect geometry) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  return button;
}

}  // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
  Form2 = this;
  setObjectName("Form2");
  setWindowTitle("Brisvane Typo Generator");
  setFont(WindowFont());
  resize(654, 552);

  Label1 = MakeLabel(this, "Label1", "Doğrular", 16, 8);
  Label2 = MakeLabel(this, "Label2", "Yanlışlar", 224, 8);
  Memo1 = MakeMemo(this, "Memo1", {16, 24, 185, 489});
  Memo2 = MakeMemo(this, "Memo2", {224, 24, 196, 489});
  Button2 = MakeButton(this, "Button2", "Yer değiştiren harf hatası oluştur", {443, 53, 203, 25});
  Button3 = MakeButton(this, "Button3", "Yanlış basılan harf hatası oluştur", {443, 84, 203, 25});
  Button4 = MakeButton(this, "Button4", "Çift basılan harf hatası oluştur", {440, 147, 203, 25});
  Button1 = MakeButton(this, "Button1", "Eksik harf hatası oluştur", {443, 22, 203, 25});
  Button5 = MakeButton(this, "Button5", "Combo", {440, 192, 206, 25});
  Button6 =
      MakeButton(this, "Button6", "Fazladan basılan harf hatası oluştur", {440, 115, 206, 25});
  Button7 = MakeButton(this, "Button7", "Remove duplicates", {224, 521, 196, 25});
  Button8 = MakeButton(this, "Button8", "Remove duplicates", {8, 521, 186, 25});

  QWidget* const tabOrder[] = {Button1, Memo1,   Memo2,   Button2, Button3,
                               Button4, Button5, Button6, Button7, Button8};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  anchors_.Add(Label1, akLeft | akTop);
  anchors_.Add(Label2, akLeft | akTop);
  anchors_.Add(Memo1, akLeft | akTop | akBottom);
  anchors_.Add(Memo2, akLeft | akTop | akRight | akBottom);
  for (QPushButton* b : {Button2, Button3, Button4, Button1, Button5, Button6})
    anchors_.Add(b, akTop | akRight);
  anchors_.Add(Button7, akLeft | akBottom);
  anchors_.Add(Button8, akLeft | akBottom);

  memo1Lines_ = std::make_unique<MemoLines>(*Memo1);
  memo2Lines_ = std::make_unique<MemoLines>(*Memo2);
  Memo1->installEventFilter(this);
  Memo2->installEventFilter(this);

  // Each click's error is shown inside the click (see TApplication::Guard).
  const auto wire = [this](QPushButton* button, void (TForm2::*handler)(QObject*)) {
    connect(button, &QPushButton::clicked, this,
            [this, button, handler] { TApplication::Guard([&] { (this->*handler)(button); }); });
  };
  wire(Button1, &TForm2::Button1Click);
  wire(Button2, &TForm2::Button2Click);
  wire(Button3, &TForm2::Button3Click);
  wire(Button4, &TForm2::Button4Click);
  wire(Button5, &TForm2::Button5Click);
  wire(Button6, &TForm2::Button6Click);
  wire(Button7, &TForm2::Button7Click);
  wire(Button8, &TForm2::Button8Click);

  FormCreate(this);
}

TForm2::~TForm2() {
  FormDestroy(this);
  if (Form2 == this) Form2 = nullptr;
}

std::array<QPushButton*, 8> TForm2::Buttons() const {
  return {Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8};
}

void TForm2::FormCreate(QObject*) {
  dic = new typo::NeighbourTable;
  typo::FillTurkishQ(*dic);
}

void TForm2::FormShow(QObject*) {
  Memo1->setFocus();
}

void TForm2::FormDestroy(QObject*) {
  delete dic;
  dic = nullptr;
}

void TForm2::Memo1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
  if (Key == Qt::Key_A && (Shift & Qt::ControlModifier)) {
    static_cast<TMemo*>(Sender)->selectAll();
    Key = 0;
  }
}

void TForm2::Run(typo::TypoKind kind, bool clearFirst) {
  WaitCursor wait;
  typo::RunGenerator(typo::Generator{kind, dic}, *memo1Lines_, *memo2Lines_, clearFirst);
}

void TForm2::Button1Click(QObject* Sender) {
  Run(typo::TypoKind::MissingLetter, Sender == Button1);
}

void TForm2::Button2Click(QObject* Sender) {
  Run(typo::TypoKind::SwappedLetter, Sender == Button2);
}

void TForm2::Button3Click(QObject* Sender) {
  Run(typo::TypoKind::WrongKey, Sender == Button3);
}

void TForm2::Button4Click(QObject* Sender) {
  Run(typo::TypoKind::DoubledLetter, Sender == Button4);
}

void TForm2::Button5Click(QObject*) {
  WaitCursor wait;
  ComboLock lock(*this);
  typo::ComboRun(*dic, *memo1Lines_, *memo2Lines_, [] { QCoreApplication::processEvents(); });
}

void TForm2::Button6Click(QObject* Sender) {
  Run(typo::TypoKind::ExtraKey, Sender == Button6);
}

void TForm2::Button7Click(QObject*) {
  WaitCursor wait;
  typo::RemoveDuplicates(*memo2Lines_);
}

void TForm2::Button8Click(QObject*) {
  WaitCursor wait;
  typo::RemoveDuplicates(*memo1Lines_);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == Memo1 || watched == Memo2)) {
    const auto* ke = static_cast<QKeyEvent*>(event);
    int key = ke->key();
    Memo1KeyDown(watched, key, ke->modifiers());
    if (key == 0) return true;  // handled: the box does not see the key
  }
  return QWidget::eventFilter(watched, event);
}

void TForm2::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  anchors_.Apply(size());
}

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  FormShow(this);
  if (shown_) return;
  shown_ = true;
  // Centred once, when first shown, on the primary screen's full area.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void TForm2::closeEvent(QCloseEvent* event) {
  if (comboRunning_) {
    closePending_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
