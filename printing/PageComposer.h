#pragma once

#include "OperationLog.h"
#include "ComposeSettings.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

#include <tl/expected.hpp>

class FramePictureCache;
class PrinterBackend;

// One photo of a combined print (two jobs printed as one document).
struct TPrintInfo {
  QImage Bitmap;        // the prepared photo (LoadPhotoForPrint); replaced during composition
  QString PrinterName;
  QString PhotoNumber;  // file name without folder and extension
  QString FramePath;    // empty: no frame
  QString FolderName;   // last component of the photo's folder
  int Copies = 1;
  int PaperIndex = 0;
};
using TPrintInfoArray = QList<TPrintInfo>;


// What a composer call works with. The composers keep no state between calls and may run on
// any thread (the print thread); the backend must be usable from that thread.
struct ComposeEnvironment {
  PrinterBackend* backend = nullptr; // not used when exporting
  ComposeSettings settings;
  AddLogFunction addLog;       // empty: the station's operation log (AddLog)
  FramePictureCache* frames = nullptr; // null: the process-wide frame cache
  QString documentName{};      // the spooler's title for the document; empty: the first photo's number
};

// An error names the reason; the print thread logs it and retries the job later. Nothing is
// printed on a page of unknown size: a printer that cannot be opened is such an error.
using ComposeResult = tl::expected<void, QString>;

// Prints one photo as one document with one page per copy, or (AutoExport) writes it as a
// JPEG. The photo is drawn on in place and, on 4 x 8 paper, replaced by the whole sheet.
[[nodiscard]] ComposeResult ComposeAndPrintSingle(const ComposeEnvironment& environment, const QString& printerName,
                                                  int paperIndex, int copies, const QString& folderName,
                                                  const QString& framePath, const QString& photoNumber,
                                                  QImage& photo);

// Prints all photos as one document: each is composed once, then the set is sent Copies (of
// the first photo) times, pages in array order each time. Exporting writes one JPEG per photo.
[[nodiscard]] ComposeResult ComposeAndPrintCombined(const ComposeEnvironment& environment, const QString& printerName,
                                                    TPrintInfoArray& photos);
