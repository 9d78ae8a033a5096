#include "printflow/PrintTaskListView.h"

#include <QPainter>

PrintTaskListView::PrintTaskListView(QWidget* parent) : QTreeView(parent) {
  setObjectName(QStringLiteral("lvPrintTask"));
  // Photo names share their prefix; their numbers at the end tell the rows apart.
  setTextElideMode(Qt::ElideMiddle);
}

void PrintTaskListView::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  if (model() != nullptr && model()->rowCount(rootIndex()) > 0) {
    return;
  }
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.drawText(viewport()->rect(), Qt::AlignCenter, QStringLiteral("暂无打印任务"));
}
