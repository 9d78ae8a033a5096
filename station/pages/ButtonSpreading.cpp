#include "pages/ButtonSpreading.h"

#include <QAbstractButton>
#include <QLayout>
#include <QWidget>

QList<QRect> SpreadRects(QSize bar, int count) {
  QList<QRect> rects;
  if (count <= 0) {
    return rects;
  }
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
    layout->invalidate();
    layout->activate();
    return;
  }
  QList<QAbstractButton*> buttons;
  for (QObject* child : bar->children()) {
    auto* button = qobject_cast<QAbstractButton*>(child);
    if (button != nullptr && !button->isHidden()) {
      buttons.append(button);
    }
  }
  const QList<QRect> rects = SpreadRects(bar->size(), static_cast<int>(buttons.size()));
  for (qsizetype i = 0; i < buttons.size(); ++i) {
    buttons[i]->setGeometry(rects[i]);
  }
}
