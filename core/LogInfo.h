#pragma once

#include <QString>
#include <QTime>

// One entry of the operation log.
struct TLogInfo {
  QTime Time{0, 0};  // time of day when recorded, to the second
  QString Action;    // what happened, a complete sentence
  QString Nodes;     // a remark, often empty
  quint8 Success = 0; // 1 succeeded, 0 failed
};
