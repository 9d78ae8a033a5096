/*
 * Drives the extra cost picker with simulated clicks on its rows and buttons, over a fixed
 * catalogue of three items. Each dialog test shows the dialog, clicks, and reads the outcome back
 * from the dialog itself. Together they hold that a preset matches by exact name, that accepted
 * items come in catalogue order with a count of one, and that cancelling leaves the preset alone.
 */
#include "printflow/TfrmSelExtraCost.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TExtaCostArray catalogue() {
  return {{QStringLiteral("钥匙扣"), 5, 0}, {QStringLiteral("相框"), 2.5, 0}, {QStringLiteral("Mug"), 10, 0}};
}

// visualItemRect() answers in viewport coordinates, so the click goes to the viewport, not to the
// tree. The dialog must be shown first, or the row has no place to click.
void releaseOnRow(TfrmSelExtraCost& dialog, int row) {
  QTreeWidget* list = dialog.list();
  const QRect rect = list->visualItemRect(list->topLevelItem(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void confirm(TfrmSelExtraCost& dialog) {
  dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
}

TEST(TfrmSelExtraCost, PresetItemsAreCheckedByExactNameAndVanishedItemsAreDropped) {
  TfrmSelExtraCost dialog(catalogue());
  // Only the second catalogue item survives: "mug" differs from "Mug" in case, and the last name
  // is not offered. The preset count of 3 proves that confirming writes 1.
  dialog.setChoice({{QStringLiteral("相框"), 2.5, 3}, {QStringLiteral("mug"), 10, 1}, {QStringLiteral("旧项"), 1, 1}});
  dialog.show();
  QTreeWidget* list = dialog.list();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("2.5"));
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Unchecked) << "names match with case respected";

  confirm(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(dialog.itemCount(), 1);
  EXPECT_EQ(dialog.choice()[0].name, QStringLiteral("相框"));
  EXPECT_EQ(dialog.choice()[0].count, 1) << "a chosen item counts once";
}

TEST(TfrmSelExtraCost, TickingTwoRowsGivesTwoItemsInCatalogueOrder) {
  TfrmSelExtraCost dialog(catalogue());
  dialog.show();
  // Row 2 is ticked before row 0, so the result would start with Mug if it followed the clicks.
  releaseOnRow(dialog, 2);
  releaseOnRow(dialog, 0);
  releaseOnRow(dialog, 1);
  releaseOnRow(dialog, 1); // a second release on a row takes its tick away again
  confirm(dialog);
  ASSERT_EQ(dialog.itemCount(), 2);
  EXPECT_EQ(dialog.choice()[0].name, QStringLiteral("钥匙扣"));
  EXPECT_DOUBLE_EQ(dialog.choice()[0].price, 5);
  EXPECT_EQ(dialog.choice()[1].name, QStringLiteral("Mug"));
  EXPECT_EQ(dialog.choice()[1].count, 1);
}

TEST(TfrmSelExtraCost, CancelKeepsThePresetChoice) {
  TfrmSelExtraCost dialog(catalogue());
  const TExtaCostArray preset{{QStringLiteral("钥匙扣"), 5, 2}};
  dialog.setChoice(preset);
  dialog.show();
  releaseOnRow(dialog, 1);
  dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(dialog.choice().size(), 1);
  EXPECT_EQ(dialog.choice()[0].count, 2);
}

TEST(TfrmSelExtraCost, PricesShowInTheirShortestForm) {
  EXPECT_EQ(TfrmSelExtraCost::priceText(10), QStringLiteral("10"));
  EXPECT_EQ(TfrmSelExtraCost::priceText(0.1), QStringLiteral("0.1"));
  EXPECT_EQ(TfrmSelExtraCost::priceText(12.345), QStringLiteral("12.345"));
}

} // namespace
