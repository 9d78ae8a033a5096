/*
 * Shows the network mode by putting a green tick icon on one of three actions and clearing the
 * icons of the other two. mark() writes the icons and isMarked() reads them back, so the actions
 * themselves hold the state and no mode is stored here. item() maps a mode to its action, and
 * mark() needs all three to be non-null.
 */
#include "shell/NetworkModeMarks.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon markImage() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2f, 0xb3, 0x44));
  painter.drawEllipse(QRectF(1, 1, 14, 14));
  painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygonF({QPointF(4.5, 8.2), QPointF(7, 10.6), QPointF(11.5, 5.6)}));
  return QIcon(pixmap);
}

} // namespace

NetworkModeMarks::NetworkModeMarks(QAction* connected, QAction* offline, QAction* local)
    : m_connected(connected), m_offline(offline), m_local(local) {}

QAction* NetworkModeMarks::item(NetMode mode) const {
  switch (mode) {
  case NetMode::Online: return m_connected;
  case NetMode::Offline: return m_offline;
  case NetMode::Local: return m_local;
  }
  return nullptr;
}

void NetworkModeMarks::mark(NetMode mode) {
  // Drawn on the first call and then shared; a QPixmap needs the GUI application to exist, so this
  // can't happen during static initialisation.
  static const QIcon image = markImage();
  for (NetMode each : {NetMode::Online, NetMode::Offline, NetMode::Local}) {
    item(each)->setIcon(each == mode ? image : QIcon());
  }
}

bool NetworkModeMarks::isMarked(NetMode mode) const {
  return !item(mode)->icon().isNull();
}
