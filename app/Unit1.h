// The main window: two text boxes and eight command buttons, each wired to a typo run.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "Anchors.h"
#include "MemoLines.h"
#include "typo/generators.h"
#include "typo/neighbour_table.h"

class QLabel;
class QPushButton;
class TMemo;

class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);
  ~TForm2() override;

  // Controls, in creation order.
  QLabel* Label1;
  QLabel* Label2;
  TMemo* Memo1;
  TMemo* Memo2;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button1;
  QPushButton* Button5;
  QPushButton* Button6;
  QPushButton* Button7;
  QPushButton* Button8;

  void FormCreate(QObject* Sender);
  void FormShow(QObject* Sender);
  void FormDestroy(QObject* Sender);
  // Both boxes: Ctrl+A, whatever the other modifiers, selects the whole text of that box.
  void Memo1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
  void Button1Click(QObject* Sender);
  void Button2Click(QObject* Sender);
  void Button3Click(QObject* Sender);
  void Button4Click(QObject* Sender);
  void Button5Click(QObject* Sender);
  void Button6Click(QObject* Sender);
  void Button7Click(QObject* Sender);
  void Button8Click(QObject* Sender);

  MemoLines& Memo1Lines() { return *memo1Lines_; }
  MemoLines& Memo2Lines() { return *memo2Lines_; }
  // The eight command buttons.
  std::array<QPushButton*, 8> Buttons() const;
  bool ComboRunning() const noexcept { return comboRunning_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class ComboLock;
  void Run(typo::TypoKind kind, bool clearFirst);

  std::unique_ptr<MemoLines> memo1Lines_;
  std::unique_ptr<MemoLines> memo2Lines_;
  Anchors anchors_;
  bool comboRunning_ = false;
  bool closePending_ = false;
  bool shown_ = false;
};

// The main window, from the start of its construction to its destruction.
extern TForm2* Form2;
// The keyboard neighbour table, from FormCreate to FormDestroy.
extern typo::NeighbourTable* dic;
