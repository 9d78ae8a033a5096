#pragma once

#include "PrinterBackend.h"

#include <QList>
#include <QString>
#include <QStringList>

class ProfileFile;

// One printer of virtual-printers.ini: a printer that turns every page into a PNG file
// in its output folder, so the station prints without hardware.
//
//   [Settings]
//   Default=Virtual 4 x 6            ; the default printer when it names a virtual one
//   [Printer1]                       ; Printer1 .. Printer99
//   Name=Virtual 4 x 6
//   Driver=Ortivo Virtual Printer    ; the driver name the station sees
//   Dpi=300
//   Output=virtual-output/4x6        ; relative to the file's folder
//   PaperNames=4 x 6                 ; the driver's three paper lists, separated by '|'
//   PaperNumbers=256
//   PaperSizes=1016x1524             ; width x length, tenths of a millimetre
//   PaperKeys=w288h432               ; optional; the names serve as keys otherwise
//   CurrentPaper=w288h432            ; optional; the first form otherwise
//   MediaRemaining=-1                ; prints left, counted down per printed page; -1 unknown
//   State=idle                       ; optional: idle, processing or stopped, "rejecting", and
//                                    ; state reasons (media-empty, media-jam, offline, ...),
//                                    ; separated by ',' or blanks; edit it while the station runs
//
// A printer whose State names a problem refuses documents, as a spooler would; one that
// merely ran out of MediaRemaining reports media-empty but still prints.
struct VirtualPrinter {
  QString section;
  QString name;
  QString driver;
  int dpi = 300;
  QString outputFolder; // absolute
  PaperCapabilities capabilities;
  QStringList paperKeys;
  QString currentPaperKey;
  int mediaRemaining = -1;
  QString stateText;

  // The state the State and MediaRemaining keys describe.
  [[nodiscard]] PrinterState state() const;
  // The state of the State key alone: whether the printer takes a document.
  [[nodiscard]] PrinterState declaredState() const;

  // The forms the three lists describe, paired up in order as far as all of them go.
  [[nodiscard]] QList<PaperForm> forms() const;

  // Every printer the file lists, in section order; the first of two with one name wins.
  [[nodiscard]] static QList<VirtualPrinter> readAll(const ProfileFile& file, const QString& fileFolder);

  static constexpr int kMaxPrinters = 99;
  static constexpr int kMinDpi = 50;
  static constexpr int kMaxDpi = 600;
};
