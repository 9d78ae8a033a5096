#pragma once

#include "PrinterBackend.h"
#include "TDataTrans.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// One scrapped-paper row of the local record database.
struct ScrapEntry {
  QString Mid;
  QString Date;  // today at 00:00:00, "yyyy-MM-dd HH:mm:ss"
  int Paper = 0;
  int ScrapCount = 0;
  QString PrinterName;
  QString Desc;
};

// What the settings dialog needs from the station around it, handed in by the station so
// the administration library never reaches into the station's windows. UI thread.
struct SettingsServices {
  std::shared_ptr<PrinterBackend> printers;  // null: no printer lists
  ServiceRequester request;                  // empty: TDataTrans
  std::function<bool(const ScrapEntry& entry)> storeScrap;
  // The colour page's sample: the first ticked photo of the current group, else its first
  // photo; a null image lets the page use its own sample.
  std::function<QImage()> samplePhoto;
  // Milliseconds the scrap upload waits after each record (keeps the window responsive).
  int scrapPauseMs = 1000;
};
