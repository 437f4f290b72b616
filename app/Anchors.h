// Keeps controls at fixed distances from the edges of their parent that they are anchored to,
// as the parent is resized.
#pragma once

#include <QSize>
#include <QWidget>
#include <vector>

enum Anchor : unsigned {
  akLeft = 1,
  akTop = 2,
  akRight = 4,
  akBottom = 8,
};

class Anchors {
 public:
  // Records the control's current distances to its parent's edges (call once the parent has its
  // design size). A control anchored to both opposite edges stretches; anchored to neither, it
  // stays where it is.
  void Add(QWidget* control, unsigned anchors);
  // Moves and sizes every control for the parent's new size.
  void Apply(QSize parentSize) const;

 private:
  struct Item {
    QWidget* control;
    unsigned anchors;
    QRect design;  // geometry when added
    QSize parent;  // parent size when added
  };
  std::vector<Item> items_;
};
