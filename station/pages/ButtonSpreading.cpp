/*
 * Cuts a bar into equal rectangles and gives them to its buttons by one of two routes: straight to
 * the child buttons of a bar without a layout, or through a QLayout subclass that works them out
 * again whenever its geometry is set. Both routes leave out hidden entries, so hiding one button
 * widens the others.
 */
#include "pages/ButtonSpreading.h"

#include <QAbstractButton>
#include <QLayout>
#include <QWidget>

#include <algorithm>

QList<QRect> SpreadRects(QSize bar, int count) {
  QList<QRect> rects;
  if (count <= 0) {
    return rects;
  }
  // Whole pixels only: a bar 100 wide with 3 buttons gives 33 each at x 0, 33 and 66, and the last
  // pixel stays free.
  const int width = bar.width() / count;
  for (int i = 0; i < count; ++i) {
    rects.append(QRect(i * width, 0, width, bar.height()));
  }
  return rects;
}

void SpreadButtons(QWidget* bar) {
  if (bar == nullptr) {
    return;
  }
  if (QLayout* layout = bar->layout()) {
    // activate() does nothing on a layout that still counts as activated, so it is invalidated
    // first.
    layout->invalidate();
    layout->activate();
    return;
  }
  QList<QAbstractButton*> buttons;
  for (QObject* child : bar->children()) {
    auto* button = qobject_cast<QAbstractButton*>(child);
    // isHidden() rather than isVisible(), so that buttons are counted before their window is first
    // shown.
    if (button != nullptr && !button->isHidden()) {
      buttons.append(button);
    }
  }
  const QList<QRect> rects = SpreadRects(bar->size(), static_cast<int>(buttons.size()));
  for (qsizetype i = 0; i < buttons.size(); ++i) {
    buttons[i]->setGeometry(rects[i]);
  }
}

SpreadLayout::SpreadLayout(QWidget* bar) : QLayout(bar) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

SpreadLayout::~SpreadLayout() {
  // The layout owns its items; takeAt() returns null on the empty list, which ends the loop.
  while (QLayoutItem* item = takeAt(0)) {
    delete item;
  }
}

void SpreadLayout::addItem(QLayoutItem* item) { m_items.append(item); }

int SpreadLayout::count() const { return static_cast<int>(m_items.size()); }

QLayoutItem* SpreadLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* SpreadLayout::takeAt(int index) {
  return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize SpreadLayout::sizeHint() const {
  QSize hint(0, 0);
  for (const QLayoutItem* item : m_items) {
    if (!item->isEmpty()) {
      hint.rwidth() += item->sizeHint().width();
      hint.setHeight(std::max(hint.height(), item->sizeHint().height()));
    }
  }
  return hint;
}

// The bar's own height decides; the buttons shrink with it rather than push it taller.
QSize SpreadLayout::minimumSize() const { return {0, 0}; }

void SpreadLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  QList<QLayoutItem*> shown;
  for (QLayoutItem* item : m_items) {
    if (!item->isEmpty()) {
      shown.append(item);
    }
  }
  const QList<QRect> rects = SpreadRects(rect.size(), static_cast<int>(shown.size()));
  for (qsizetype i = 0; i < shown.size(); ++i) {
    // The shares start at 0,0, so they are moved to where the layout's rectangle begins.
    shown[i]->setGeometry(rects[i].translated(rect.topLeft()));
  }
}
