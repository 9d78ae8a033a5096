/*
 * Carries out one print request: it queues a job per photo, books it and marks the photo printed.
 * run() takes the configuration and the printer list once, so the whole request works with the
 * same settings. runOnePhoto() and runMany() choose the photos, print type and price, then take
 * each photo through the same steps: queue, bill, download list, finishPhoto(). That last step
 * clears the copies and may remove the photo, so it has to follow the others.
 */
#include "printflow/TStartPrintTask.h"

#include "ClientConfig.h"
#include "PhotoList.h"
#include "printflow/PrintFlow.h"
#include "PrintPricing.h"
#include "PrintTask.h"

#include <algorithm>
#include <functional>

TStartPrintTask::TStartPrintTask(PrintFlow& flow, Request request) : m_flow(flow), m_request(std::move(request)) {}

void TStartPrintTask::run() {
  // A receipt-only request switches this on, and it would otherwise still be on for the next
  // request.
  m_flow.setReceiptOnlyPricing(false);
  const TClientConfig config = ClientConfigSnapshot();
  m_printers = m_flow.installedPrinters();
  if (m_request.mode == OnePhoto) {
    runOnePhoto(config);
  } else {
    runMany(config);
  }
  // The new jobs are grouped before wake(). These closing steps also run when no photo was queued.
  m_flow.queue().reorderByPaper();

  const PrintFlowHooks& hooks = m_flow.hooks();
  if (hooks.notifyStateWriter) {
    hooks.notifyStateWriter();
  }
  m_flow.wake();
  if (config.FTPUploadMode != 0 && hooks.updateFtpProgressMaximum) {
    hooks.updateFtpProgressMaximum();
  }
  if (hooks.refreshCommandStates) {
    hooks.refreshCommandStates();
  }
}

void TStartPrintTask::runOnePhoto(const TClientConfig& config) {
  const int index = m_request.photoIndex;
  if (index < 0 || index >= m_flow.photos().size()) {
    return;
  }
  PhotoRecord& photo = *m_flow.photos().at(index);
  m_flow.setReceiptMode(1);
  switch (m_request.kind) {
  case 1:
    photo.PrintType = PrintTaskReceiptOnly;
    m_flow.setReceiptOnlyPricing(true);
    break;
  case 2:
    photo.PrintType = PrintTaskBookmark;
    break;
  // Kinds 0 and -1 both land here, and the configuration decides whether a receipt goes with the
  // photo.
  default:
    photo.PrintType = config.PrintDownloadReceipt ? PrintTaskPhotoAndReceipt : PrintTaskPhoto;
    break;
  }
  const bool packaged = m_request.package.has_value();
  // Without a package the amount is 0; the packaged flag tells that apart from a package price of
  // 0.
  const int amount = packaged ? PackagePrice(photo.Copies, *m_request.package, UnitPrice(config.Price, photo.Paper)) : 0;
  // The package price is on the job before it joins the queue, so the print thread can
  // never report it priced without.
  m_flow.EnqueuePhoto(photo, packaged, amount, m_printers);
  m_flow.addPhotoToBill(photo, packaged, amount);
  m_flow.addToDownloadList(photo, true);
  finishPhoto(index, photo, config);
}

void TStartPrintTask::runMany(const TClientConfig& config) {
  const PrintFlowHooks& hooks = m_flow.hooks();
  QList<int> chosen; // photo indexes, highest first
  if (m_request.mode == CurrentPage) {
    const QList<int> cells = hooks.visiblePhotoIndexes ? hooks.visiblePhotoIndexes() : QList<int>();
    for (int cell = static_cast<int>(cells.size()) - 1; cell >= 0; --cell) {
      // Each visible cell is cleared, including those whose photo is skipped below for having no
      // copies.
      if (hooks.clearCell) {
        hooks.clearCell(cell);
      }
      const int index = cells.at(cell);
      if (index >= 0 && index < m_flow.photos().size() && m_flow.photos().at(index)->Copies > 0) {
        chosen.append(index);
      }
    }
  } else {
    const int group = hooks.currentGroup ? hooks.currentGroup() : 0;
    for (int index = m_flow.photos().size() - 1; index >= 0; --index) {
      const PhotoRecord& photo = *m_flow.photos().at(index);
      if (photo.Tag == group && photo.Copies >= 1 && photo.Selected) {
        chosen.append(index);
      }
    }
  }
  if (chosen.isEmpty()) {
    return;
  }

  // Summed before the loop below, because finishPhoto() sets the copies of each photo to 0.
  int totalCopies = 0;
  for (const int index : chosen) {
    totalCopies += m_flow.photos().at(index)->Copies;
  }
  quint8 printType = PrintTaskPhoto;
  // A bookmark request overrides the configuration, and receipt-only wins when both receipt
  // switches are on.
  if (m_request.kind == 2) {
    printType = PrintTaskBookmark;
  } else if (config.OnlyPrintDownloadReceipt) {
    printType = PrintTaskReceiptOnly;
  } else if (config.PrintDownloadReceipt) {
    printType = PrintTaskPhotoAndReceipt;
  }

  // Cells are visited last to first; photos leave the list (AutoDeletePhoto) from the
  // highest index down, so the indexes still to come stay valid.
  std::sort(chosen.begin(), chosen.end(), std::greater<>());
  bool first = true;
  for (const int index : chosen) {
    PhotoRecord& photo = *m_flow.photos().at(index);
    photo.PrintType = printType;
    // Three photos with 2, 3 and 1 copies put a price for 6 copies on the first job, using the
    // unit price of that first photo's paper.
    const bool packaged = m_request.package.has_value();
    // The whole request's package price rides on its first job; the others carry 0.
    const int amount =
        packaged && first ? PackagePrice(totalCopies, *m_request.package, UnitPrice(config.Price, photo.Paper)) : 0;
    m_flow.EnqueuePhoto(photo, packaged, amount, m_printers);
    m_flow.addPhotoToBill(photo, packaged, amount);
    m_flow.addToDownloadList(photo, first);
    finishPhoto(index, photo, config);
    first = false;
  }
}

void TStartPrintTask::finishPhoto(int photoIndex, PhotoRecord& photo, const TClientConfig& config) {
  const PrintFlowHooks& hooks = m_flow.hooks();
  photo.Printered = true;
  photo.Selected = false;
  photo.Copies = 0;
  // The hook receives the photo with its flags already updated and Copies at 0.
  if (hooks.uploadPrintedPhoto) {
    hooks.uploadPrintedPhoto(photo);
  }
  if (config.AutoDeletePhoto) {
    if (config.FTPUploadMode == 1 && hooks.uploadRemovedPhoto) {
      hooks.uploadRemovedPhoto(photo);
    }
    // Comes last because the record behind the photo reference may be gone afterwards; the callers
    // do not touch it again either.
    if (hooks.removePrintedPhoto) {
      hooks.removePrintedPhoto(photoIndex);
    }
  }
}
