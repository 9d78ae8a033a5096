#pragma once

#include "printflow/PrintFlow.h"
#include "PrintPackage.h"

#include <optional>

struct PhotoRecord;
struct TClientConfig;

// One print request: turns one photo, the current page or the selected photos of the current
// group into print jobs, prices them (a package when one was chosen), collects them on their
// bills and on the download receipt list, marks the photos printed, groups the queue by
// paper and wakes the print thread.
//
// It runs on the UI thread, where the photo list and the page's cells live: building the
// jobs only copies a few fields per photo, so the window stays responsive without a worker
// and nothing else can change the list meanwhile.
class TStartPrintTask final {
public:
  enum Mode { OnePhoto = 0, CurrentPage = 1, SelectedPhotos = 2 };

  struct Request {
    Mode mode = OnePhoto;
    int kind = -1;                        // 0 photo, 1 receipt, 2 bookmark, -1 from the configuration
    int photoIndex = -1;                  // OnePhoto only
    std::optional<TPrintPackage> package; // the chosen package, when packages apply
  };

  TStartPrintTask(PrintFlow& flow, Request request);
  void run();

private:
  void runOnePhoto(const TClientConfig& config);
  void runMany(const TClientConfig& config);
  // The photo's flags after its job was queued; may take it out of the list.
  void finishPhoto(int photoIndex, PhotoRecord& photo, const TClientConfig& config);

  PrintFlow& m_flow;
  Request m_request;
  PrintFlow::InstalledPrinters m_printers; // asked once per request
};
