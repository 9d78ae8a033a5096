#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

// Equal shares of a bar for its buttons, left to right: each count-th of the width (width
// div count), the bar's full height. Pure.
[[nodiscard]] QList<QRect> SpreadRects(QSize bar, int count);

// Gives the visible buttons of a bar equal widths over its full height, left to right in
// control order. A bar that has a layout is spread by it, and is only asked to lay out
// again. UI thread only.
void SpreadButtons(QWidget* bar);

// A layout that spreads its visible widgets as SpreadRects does, on every resize of its bar,
// so a bar whose width follows the screen stays spread between activations.
class SpreadLayout final : public QLayout {
public:
  explicit SpreadLayout(QWidget* bar);
  ~SpreadLayout() override;
  Q_DISABLE_COPY_MOVE(SpreadLayout)

  void addItem(QLayoutItem* item) override;
  [[nodiscard]] int count() const override;
  [[nodiscard]] QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

private:
  QList<QLayoutItem*> m_items;
};
