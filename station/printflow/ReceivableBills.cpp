/*
 * Keeps running totals per photo folder in a list of bills. addPhoto() finds or creates the
 * folder's bill and adds one printed photo's copies, money and extras to it. resetCounts() zeroes
 * the totals but keeps the bills, so their photo counts and the extras' price list, copied at
 * creation, outlive a reset.
 */
#include "printflow/ReceivableBills.h"

#include "ClientConfig.h"
#include "ImportInfo.h"
#include "PhotoRecord.h"
#include "PrintPricing.h"
#include "PrintTask.h"

#include <algorithm>

bool ReceivableBills::addPhoto(const PhotoRecord& photo, bool packageUsed, int amount, const TClientConfig& config,
                               const TImportBatches& batches) {
  if ((config.PrintAccountsReceipt && !config.MergeDownloadReceipt) || photo.PrintType == PrintTaskReceiptOnly) {
    return false;
  }
  auto bill = std::find_if(m_bills.begin(), m_bills.end(),
                           [&](const TBillsreceivable& entry) { return entry.BillFolder == photo.Folder; });
  if (bill == m_bills.end()) {
    TBillsreceivable created;
    created.BillFolder = photo.Folder;
    if (const TImportInfo* batch = batches.find(photo.Folder)) {
      created.BillPhotoCount = batch->ImportCount;
      created.BillBatch = *batch;
    } else {
      created.BillBatch.FolderName = photo.Folder;
    }
    // A later change to the configured extras does not reach a bill that already exists.
    created.BillExtraCosts = config.ExtraCosts;
    m_bills.append(created);
    bill = m_bills.end() - 1;
  }

  // Copies on a paper outside the bill's size table are left out, yet the extras below are still
  // counted.
  if (photo.Paper < bill->SizeCopies.size()) {
    const size_t paper = photo.Paper;
    bill->SizeCopies[paper] += photo.Copies;
    if (packageUsed) {
      // A package amount already covers the photo's copies and is added once; without a package, 3
      // copies at a unit price of 2 add 6.
      bill->SizeAmounts[paper] += amount;
    } else {
      bill->SizeAmounts[paper] += photo.Copies * PaperUnitPrice(config, int(paper), false);
    }
  }
  // Extras are matched by name, and a sold one missing from the bill's list is dropped.
  for (ExtraCostItem& item : bill->BillExtraCosts) {
    for (const ExtraCostItem& sold : photo.Extracost) {
      if (sold.name == item.name) {
        item.count += config.ExtracostUsecopies ? photo.Copies : sold.count;
      }
    }
  }
  return true;
}

void ReceivableBills::lowerPhotoCount(const QString& folder) {
  for (TBillsreceivable& bill : m_bills) {
    if (bill.BillFolder == folder && bill.BillPhotoCount > 0) {
      --bill.BillPhotoCount;
    }
  }
}

void ReceivableBills::resetCounts() {
  for (TBillsreceivable& bill : m_bills) {
    bill.SizeCopies.fill(0);
    bill.SizeAmounts.fill(0);
    for (ExtraCostItem& item : bill.BillExtraCosts) {
      item.count = 0;
    }
  }
}

bool ReceivableBills::hasCopies(const TBillsreceivable& bill) {
  return std::any_of(bill.SizeCopies.begin(), bill.SizeCopies.end(), [](int copies) { return copies != 0; });
}
