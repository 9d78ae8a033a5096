#pragma once

#include "IdSheetLayout.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <tl/expected.hpp>

class PrinterBackend;

// One photo of an ID sheet as the main window knows it.
struct IdSheetPhoto {
  QString path;
  int rotation = 0;             // stored angle of the photo list; 0 for photos not in it
  int colorTemplateIndex = -1;
  QString framePath;            // empty or missing: no frame
  QString qrPath;               // the photo's own QR picture; missing: the program's qrcode.bmp
  QString number;               // the photo number printed with the QR code
};

// The texts printed with the QR code.
struct IdSheetTexts {
  QString info;
  QString infoFont = QStringLiteral("Tahoma");
  QColor infoColor = Qt::red;
  QString idFont = QStringLiteral("Tahoma");
  QColor idColor = Qt::red;
  int fontSizeScale = 100;
  int textLeftMargins = 0;
  int textBottomMargins = 0;
  QString fallbackQrPath;       // ProgramFolder + "qrcode.bmp"
  QDate date;                   // invalid: today
};

struct IdSheetRequest {
  TThumbTemplate thumbTemplate;
  QSize page;                   // printable area in dots
  int dpi = 300;
  IdQrOptions qr;
  IdSheetTexts texts;
  QList<IdSheetPhoto> photos;
  int pageIndex = 0;
  bool autoFill = false;
  // The texts' sizes and gaps are printer dots; a preview composed at a lower resolution
  // scales them by its dpi over the printer's, so it shows the proportions that print.
  double textScale = 1.0;
  // Previews use the photos' "_t.jpg" thumbnails where they exist; printed sheets letter the
  // lines beside a QR code below the photo as the printer does (red halo, plain font) where
  // the preview shows them outlined.
  bool forPrint = false;
};

struct IdSheetCell {
  QRect rect;                   // on the sheet, in dots
  int photoIndex = -1;
};

// One composed page: what the preview shows and, unchanged, what the printer gets.
struct IdSheetPage {
  QImage sheet;                 // white RGB32 page of the printable size
  IdSheetGeometry geometry;
  QList<IdSheetCell> cells;
  int pageCount = 0;
  QString status;               // why nothing was placed; empty when cells were drawn
};

// The thumbnail a preview may use instead of the photo: same folder, name + "_t.jpg".
[[nodiscard]] QString IdSheetThumbnailPath(const QString& photoPath);

// Lays out and draws one page. A missing photo leaves its cell white; a QR picture that
// does not decode is skipped; a template that does not fit draws nothing and says so.
[[nodiscard]] IdSheetPage ComposeIdSheet(const IdSheetRequest& request);

// Prints a composed page as one document "证件照" of one page.
[[nodiscard]] tl::expected<void, QString> PrintIdSheet(PrinterBackend& backend, const QString& printer,
                                                       const IdSheetPage& page);
