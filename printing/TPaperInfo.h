#pragma once

#include <QString>
#include <QtGlobal>

// One paper form of a printer, as the settings, bookmark and ID-photo dialogs list it.
struct TPaperInfo {
  QString name;          // at most 63 characters
  quint16 paperNumber = 0; // the driver's paper identifier
  qint32 width = 0;      // tenths of a millimetre
  qint32 length = 0;     // tenths of a millimetre

  friend bool operator==(const TPaperInfo&, const TPaperInfo&) = default;
};
