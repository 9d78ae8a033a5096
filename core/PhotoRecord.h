#pragma once

#include "ExtraCost.h"

#include <QDateTime>
#include <QString>

// One photo of the day. Owned by the photo list; windows and workers refer to a record
// by pointer, which stays valid until the record is removed from the list.
struct PhotoRecord {
  QString SourceName; // the file the photo was imported from
  QString FileName;   // the stored photo
  QString FrameName;  // frame picture to print with; empty for none
  QString Folder;     // batch folder name
  QString ThumbName;  // thumbnail file
  double Scale = 0;   // thumbnail width / photo width
  qint32 ID = 0;
  qint64 Size = 0;
  quint8 Paper = 0;   // paper size index
  qint32 Copies = 0;
  bool Selected = false;
  bool Printered = false;
  bool UpLoaded = false;
  qint32 Angle = 0;   // degrees: 0, ±90, ±180, ±270, ±360
  qint32 Tag = 0;     // group number, 0 = no group
  TExtaCostArray Extracost;
  quint8 PrintType = 0; // 0 photo, 1 receipt only, 2 bookmark, 3 photo plus download receipt
  QDateTime FileCreateTime;
  qint32 ColorIndex = -1; // colour template index, -1 = none
};
