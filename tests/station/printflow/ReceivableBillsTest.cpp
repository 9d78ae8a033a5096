/*
 * Checks how sold photos add up to one bill per batch folder, with copies and amounts for five
 * paper sizes and counts for extra items. addPhoto creates a bill when a folder first appears and
 * adds to it afterwards, reading prices from the config and batch details from the import batches.
 */
#include "ClientConfig.h"
#include "ImportInfo.h"
#include "PhotoRecord.h"
#include "PrintTask.h"
#include "printflow/ReceivableBills.h"

#include <gtest/gtest.h>

namespace {

class ReceivableBillsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Prices are indexed by paper number. All nine papers have one, but a bill has room for the
    // first five.
    config.Price = {10, 15, 20, 25, 30, 35, 40, 45, 50};
    config.NotPrintPrice = {5, 5, 5, 5, 5, 5, 5, 5, 5};
    config.ExtraCosts = {{QStringLiteral("钥匙扣"), 5, 0}, {QStringLiteral("相框"), 12.5, 0}};
    // add returns the stored entry, so the fields set through the pointer are what addPhoto later
    // finds.
    TImportInfo* batch = batches.add(QStringLiteral("A01"), QStringLiteral("/media/card"));
    batch->ImportCount = 12;
    batch->Photographer = QStringLiteral("王");
    batch->Operator = QStringLiteral("李");
  }

  [[nodiscard]] PhotoRecord photo(quint8 paper, int copies, const QString& folder = QStringLiteral("A01")) const {
    PhotoRecord record;
    record.Folder = folder;
    record.Paper = paper;
    record.Copies = copies;
    record.PrintType = PrintTaskPhoto;
    return record;
  }

  TClientConfig config;
  TImportBatches batches;
  ReceivableBills bills;
};

TEST_F(ReceivableBillsTest, CollectsCopiesAndAmountsPerBatchFolder) {
  bills.addPhoto(photo(0, 2), false, 0, config, batches);
  bills.addPhoto(photo(0, 1), true, 25, config, batches);  // a package price replaces copies x price
  bills.addPhoto(photo(4, 3), false, 0, config, batches);
  bills.addPhoto(photo(5, 9), false, 0, config, batches);  // A6 and larger are not collected
  bills.addPhoto(photo(1, 1, QStringLiteral("B02")), false, 0, config, batches);

  ASSERT_EQ(bills.bills().size(), 2);
  const TBillsreceivable& a = bills.bills().at(0);
  EXPECT_EQ(a.BillFolder, QStringLiteral("A01"));
  EXPECT_EQ(a.BillPhotoCount, 12);
  EXPECT_EQ(a.BillBatch.Photographer, QStringLiteral("王"));
  EXPECT_EQ(a.SizeCopies, (std::array<int, 5>{3, 0, 0, 0, 3}));
  // Paper 0: 2 copies at 10 make 20, and the package adds its 25 whatever its copies. Paper 4: 3
  // copies at 30 make 90.
  EXPECT_EQ(a.SizeAmounts, (std::array<int, 5>{20 + 25, 0, 0, 0, 90}));
  EXPECT_EQ(a.BillExtraCosts.size(), 2);

  // A folder without a batch entry still gets its bill, named by the folder.
  const TBillsreceivable& b = bills.bills().at(1);
  EXPECT_EQ(b.BillBatch.FolderName, QStringLiteral("B02"));
  EXPECT_EQ(b.BillPhotoCount, 0);
  EXPECT_EQ(b.SizeCopies[1], 1);

  bills.lowerPhotoCount(QStringLiteral("A01"));
  EXPECT_EQ(bills.bills().at(0).BillPhotoCount, 11);

  bills.resetCounts();
  for (const TBillsreceivable& bill : bills.bills()) {
    EXPECT_FALSE(ReceivableBills::hasCopies(bill));
    EXPECT_EQ(bill.SizeAmounts, (std::array<int, 5>{}));
  }
  EXPECT_EQ(bills.bills().size(), 2) << "bills stay, only their counts start again";
}

TEST_F(ReceivableBillsTest, ExtrasCountByItemOrByCopies) {
  PhotoRecord sold = photo(0, 3);
  // The second item is not in config.ExtraCosts and has no slot to be counted in.
  sold.Extracost = {{QStringLiteral("相框"), 12.5, 2}, {QStringLiteral("不在目录"), 1, 1}};

  bills.addPhoto(sold, false, 0, config, batches);
  EXPECT_EQ(bills.bills().at(0).BillExtraCosts.at(0).count, 0);
  EXPECT_EQ(bills.bills().at(0).BillExtraCosts.at(1).count, 2);

  config.ExtracostUsecopies = true;
  bills.addPhoto(sold, false, 0, config, batches);
  // The first sale added the item's own count of 2; with ExtracostUsecopies the second adds the
  // photo's 3 copies, giving 5.
  EXPECT_EQ(bills.bills().at(0).BillExtraCosts.at(1).count, 2 + 3);
}

TEST_F(ReceivableBillsTest, NothingForReceiptOnlySalesOrPerJobReceivables) {
  PhotoRecord receipt = photo(0, 2);
  receipt.PrintType = PrintTaskReceiptOnly;
  bills.addPhoto(receipt, false, 0, config, batches);
  EXPECT_TRUE(bills.isEmpty());

  // These two settings together keep a photo that would otherwise be billed out of the bills.
  config.PrintAccountsReceipt = true;
  config.MergeDownloadReceipt = false;
  bills.addPhoto(photo(0, 2), false, 0, config, batches);
  EXPECT_TRUE(bills.isEmpty());
}

} // namespace
