/*
 * Runs the package picker as a plain widget and checks how row clicks and the two buttons decide
 * its result and chosen index. The tests build the dialog from a package list, click rows through
 * releaseOverRow, read the ticks back with checkedRows, then press a button. Tests that click rows
 * show the dialog first, because the clicks need laid-out row positions.
 */
#include "printflow/TfrmSelPrintPackage.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QList<TPrintPackage> kPackages{{QStringLiteral("三张套餐"), 3, 25},
                                     {QStringLiteral("五张套餐"), 5, 40},
                                     {QStringLiteral("十张套餐"), 10, 70}};

// The click goes to the viewport because visualItemRect gives viewport coordinates and item views
// take their mouse input there.
void releaseOverRow(TfrmSelPrintPackage& dialog, int row) {
  QTreeWidget* list = dialog.list();
  const QRect rect = list->visualItemRect(list->topLevelItem(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

QList<int> checkedRows(const TfrmSelPrintPackage& dialog) {
  QList<int> rows;
  for (int i = 0; i < dialog.list()->topLevelItemCount(); ++i) {
    if (dialog.list()->topLevelItem(i)->checkState(0) == Qt::Checked) {
      rows.append(i);
    }
  }
  return rows;
}

TEST(TfrmSelPrintPackage, ListsPackagesAndChecksOneRowAtATime) {
  TfrmSelPrintPackage dialog(kPackages);
  dialog.show();
  QTreeWidget* list = dialog.list();
  EXPECT_EQ(list->objectName(), QStringLiteral("lvPrintPackage"));
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("套餐名称"));
  EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("五张套餐"));
  EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("5"));
  EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("40"));
  EXPECT_TRUE(checkedRows(dialog).isEmpty());

  // Row 2 is ticked first, so finding just row 0 afterwards proves that the second click also
  // cleared the earlier tick.
  releaseOverRow(dialog, 2);
  releaseOverRow(dialog, 0);
  EXPECT_EQ(checkedRows(dialog), QList<int>{0});
  // A click below the rows changes nothing.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 2));
  EXPECT_EQ(checkedRows(dialog), QList<int>{0});

  dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.chosenIndex(), 0);
}

// OK with nothing ticked still ends as Accepted, so a caller has to test the index for -1 as well
// as the result. Cancel gives -1 too, even though row 1 was ticked.
TEST(TfrmSelPrintPackage, NoChoiceGivesMinusOneAndCancelRejects) {
  TfrmSelPrintPackage untouched(kPackages);
  untouched.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
  EXPECT_EQ(untouched.result(), QDialog::Accepted);
  EXPECT_EQ(untouched.chosenIndex(), -1);

  TfrmSelPrintPackage empty({});
  empty.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
  EXPECT_EQ(empty.chosenIndex(), -1);

  TfrmSelPrintPackage cancelled(kPackages);
  cancelled.show();
  releaseOverRow(cancelled, 1);
  cancelled.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
  EXPECT_EQ(cancelled.chosenIndex(), -1);
}

} // namespace
