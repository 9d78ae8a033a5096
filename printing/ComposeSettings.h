#pragma once

#include <QColor>
#include <QDate>
#include <QString>

struct TClientConfig;

// The settings the page composer reads, passed in by the caller (the print thread copies
// them from the configuration record once per job), with the configuration's defaults.
struct ComposeSettings {
  int PrintMode = 1;           // 0 fit the photo into the page, 1 fill the page
  bool PrintQrcode = true;
  int QrcodeScale = 100;       // percent
  bool PrintPhotoID = true;
  bool PrintInfo = true;       // the date and the text Info
  QString Info;
  QString InfoFont = QStringLiteral("Tahoma");
  QColor InfoColor = QColor(255, 0, 0);
  int FontSizeScale = 100;     // percent
  int TextLeftMargins = 0;
  int TextBottomMargins = 0;
  bool AutoExport = false;     // write a JPEG instead of printing
  QString ExportSavePath;      // empty: the program folder
  int ExportDPI = 300;
  QString programFolder;       // with a trailing '/'
  QDate printDate;             // the date printed on photos; invalid: today

  // The composer's values of a configuration record, with the program folder.
  [[nodiscard]] static ComposeSettings fromClientConfig(const TClientConfig& config);
  // The same from a snapshot of the process-wide record; safe on any thread.
  [[nodiscard]] static ComposeSettings fromClientConfig();
};
