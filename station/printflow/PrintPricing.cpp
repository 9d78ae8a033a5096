/*
 * Computes what a job costs from its paper, kind, copies and extras, without keeping any state.
 * ChargeForJob gives the print's fee, printer and type, while ChargeForExtras is added separately
 * by the accounting.
 */
#include "printflow/PrintPricing.h"

#include "ClientConfig.h"
#include "records/LocalRecordDatabase.h"
#include "PrintTask.h"

int UnitPrice(const std::array<quint8, 9>& prices, int paperIndex) {
  return paperIndex >= 0 && paperIndex < static_cast<int>(prices.size()) ? prices[static_cast<size_t>(paperIndex)] : 0;
}

int PackagePrice(int copies, const TPrintPackage& package, int unitPrice) {
  // Also keeps the division below from dividing by zero.
  if (package.copies <= 0) {
    return copies * unitPrice;
  }
  return (copies / package.copies) * package.amount + (copies % package.copies) * unitPrice;
}

JobCharge ChargeForJob(const PrintTask& task, const TClientConfig& config) {
  const double photoFee = double(UnitPrice(config.Price, task.PaperIndex)) * task.Copies;
  switch (task.Kind) {
  case PrintTaskPhoto:
  case PrintTaskPhotoAndReceipt:
    // PackageFee already covers all copies: 3 copies at 10 cost 30, but 25 with a package fee of
    // 25.
    return {task.HasPackageFee ? double(task.PackageFee) : photoFee, task.PrinterName, 0};
  case PrintTaskReceiptOnly:
    return {double(UnitPrice(config.NotPrintPrice, task.PaperIndex)) * task.Copies, config.ReceiptPrintName, 1};
  default:
    return {photoFee, task.PrinterName, 0};
  }
}

ExtraCharge ChargeForExtras(const TExtaCostArray& items, int copies, bool useCopies) {
  ExtraCharge charge;
  charge.text = FormatExtNotes(items);
  charge.text.chop(charge.text.isEmpty() ? 0 : 1); // the record text has no separator at its end
  for (const ExtraCostItem& item : items) {
    // An extra of 2.5 on 3 copies adds 7.5 with useCopies, otherwise 2.5.
    charge.fee += useCopies ? item.price * copies : item.price;
  }
  return charge;
}
