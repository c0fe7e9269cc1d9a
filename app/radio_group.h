// A group box with a column of radio buttons and one item index (-1 = none),
// the way the settings tab shows its choices.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QRadioButton;
class QButtonGroup;

class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  void SetItems(const QStringList& items);           // creates the buttons, keeps no selection
  void SetItemText(int index, const QString& text);  // keeps the selection
  int Count() const { return static_cast<int>(buttons_.size()); }
  int ItemIndex() const;
  void SetItemIndex(int index);  // -1 clears the selection
  QRadioButton* Item(int index) const { return buttons_.at(static_cast<size_t>(index)); }
  // The area the buttons are laid out in, and the height of one item row.
  void SetItemGeometry(int left, int top, int rowHeight);
  void SetBackground(const QColor& colour);

 signals:
  // Item `index` became the checked one, however that happened: a click, the
  // arrow keys, an assistive tool's toggle or SetItemIndex.
  void ItemChecked(int index);

 private:
  void Layout();
  std::vector<QRadioButton*> buttons_;
  QButtonGroup* group_;
  int left_ = 8, top_ = 18, row_ = 20;
};
