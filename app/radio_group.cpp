/*
 * Keeps a column of radio buttons whose ids in the button group equal their positions in the
 * vector, so a checked or signalled id serves directly as the item index. Replacing the items or
 * the geometry ends in Layout, which places the buttons.
 */
#include "app/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
  group_->setExclusive(true);
  // Moving from item 0 to 2 toggles both buttons; only the one switched on is reported, so
  // clearing the selection emits nothing.
  connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked) emit ItemChecked(id);
  });
}

void TRadioGroup::SetItems(const QStringList& items) {
  for (auto* b : buttons_) {
    group_->removeButton(b);
    delete b;
  }
  buttons_.clear();
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    b->setObjectName(objectName() + QStringLiteral("_item%1").arg(i));
    group_->addButton(b, i);
    buttons_.push_back(b);
    // Made before the group is shown, a button shows with it.
    if (isVisible()) b->show();
  }
  Layout();
}

void TRadioGroup::SetItemText(int index, const QString& text) {
  if (index >= 0 && index < Count()) buttons_[static_cast<size_t>(index)]->setText(text);
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  // An index past the end clears the selection too, just as -1 does.
  if (index >= 0 && index < Count()) {
    buttons_[static_cast<size_t>(index)]->setChecked(true);
    return;
  }
  // An exclusive group cannot be emptied while exclusive.
  group_->setExclusive(false);
  for (auto* b : buttons_) b->setChecked(false);
  group_->setExclusive(true);
}

void TRadioGroup::SetItemGeometry(int left, int top, int rowHeight) {
  left_ = left;
  top_ = top;
  row_ = rowHeight;
  Layout();
}

void TRadioGroup::SetBackground(const QColor& colour) {
  QPalette p = palette();
  p.setColor(QPalette::Window, colour);
  setPalette(p);
  setAutoFillBackground(true);
}

void TRadioGroup::Layout() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // With the default geometry and a width of 200, item 2 gets x 8, y 58, width 188.
    buttons_[i]->setGeometry(left_, top_ + static_cast<int>(i) * row_, width() - left_ - 4, row_);
  }
}
