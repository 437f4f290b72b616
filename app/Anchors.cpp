#include "Anchors.h"

#include <algorithm>

void Anchors::Add(QWidget* control, unsigned anchors) {
  items_.push_back({control, anchors, control->geometry(), control->parentWidget()->size()});
}

namespace {

// One axis: returns the new start and length. With both edges the control stretches; with only
// the far edge it moves; otherwise it stays. A parent smaller than the design never gives a
// negative length.
std::pair<int, int> Place(int start, int length, int designParent, int parent, bool nearEdge,
                          bool farEdge) {
  const int grow = parent - designParent;
  if (nearEdge && farEdge) return {start, std::max(0, length + grow)};
  if (farEdge) return {start + grow, length};
  return {start, length};
}

}  // namespace

void Anchors::Apply(QSize parentSize) const {
  for (const Item& it : items_) {
    const auto [x, w] = Place(it.design.x(), it.design.width(), it.parent.width(),
                              parentSize.width(), it.anchors & akLeft, it.anchors & akRight);
    const auto [y, h] = Place(it.design.y(), it.design.height(), it.parent.height(),
                              parentSize.height(), it.anchors & akTop, it.anchors & akBottom);
    it.control->setGeometry(x, y, w, h);
  }
}
