#pragma once

#include "ExtraCost.h"
#include "ImportInfo.h"

#include <QList>
#include <QString>

#include <array>

// What the receivable receipt of one import batch shows: copies and amounts per paper size
// (paper indexes 0 to 4 only), and the extras sold. Collected by the print commands and
// printed by "打印应收单"; owned by the UI thread.
struct TBillsreceivable {
  QString BillFolder;          // batch folder name, the key
  int BillPhotoCount = 0;      // ImportCount of the batch when the bill was made
  std::array<int, 5> SizeCopies{};
  std::array<int, 5> SizeAmounts{};
  TExtaCostArray BillExtraCosts; // the extra-cost catalogue with a count per item
  TImportInfo BillBatch;       // copy of the batch entry
};

using TBillsreceivableArray = QList<TBillsreceivable>;
