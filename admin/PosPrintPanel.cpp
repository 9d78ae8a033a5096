// pnlPosPrint: the receipt printer and which receipts it prints, how many of each.
#include "PanelContext.h"

#include "PrinterCombo.h"

#include <QGridLayout>
#include <QLabel>

// Builds the controls through the binder, which ties each to its configuration field, then adds
// the enabling rule, and lays everything out last. The rule needs a second box from another panel,
// so it is looked up by object name whenever the rule runs.
QWidget* BuildPosPrintPanel(PanelContext& context) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlPosPrint"));
  ConfigBinder& b = context.binder;
  // Without the fallback, a stored printer that is not installed shows as no selection, and saving
  // then keeps the stored name.
  auto* receipt = BindPrinterCombo(context, panel, "cbbReceipt", [](TClientConfig& c) -> QString& { return c.ReceiptPrintName; }, false);
  auto* download = b.check(panel, "chkPrintDownloadReceipt", QStringLiteral("打印照片时打印下载单"), [](auto& c) -> auto& { return c.PrintDownloadReceipt; });
  auto* downloadCount = b.spin(panel, "edtDownloadReceiptCount", 1, 10, [](auto& c) -> auto& { return c.DownloadReceiptCount; });
  auto* shoot = b.check(panel, "chkPrintShootReceipt", QStringLiteral("打印拍摄读入单"), [](auto& c) -> auto& { return c.PrintShootReceipt; });
  auto* shootCount = b.spin(panel, "edtShootReceiptCount", 1, 10, [](auto& c) -> auto& { return c.ShootReceiptCount; });
  auto* accounts = b.check(panel, "chkPrintAccountsReceipt", QStringLiteral("打印客户应收单"), [](auto& c) -> auto& { return c.PrintAccountsReceipt; });
  auto* accountsCount = b.spin(panel, "edtAccountsCount", 1, 10, [](auto& c) -> auto& { return c.AccountsCount; });
  auto* only = b.check(panel, "chkOnlyPrintDownloadReceipt", QStringLiteral("仅打印照片下载单"), [](auto& c) -> auto& { return c.OnlyPrintDownloadReceipt; });
  auto* merge = b.check(panel, "chkMergeDownloadReceipt", QStringLiteral("多张小票合并打印"), [](auto& c) -> auto& { return c.MergeDownloadReceipt; });

  // A guarded pointer turns null once the dialog is gone, so the rule can test it before searching
  // for the other box.
  QPointer<QWidget> dialog = context.dialog;
  auto rule = [=] {
    // The shoot receipt does not count here: ticking it alone leaves merging disabled. Disabling
    // the box does not clear its tick.
    merge->setEnabled(download->isChecked() || only->isChecked() || accounts->isChecked());
    // "自动打印照片" and "仅打印照片下载单" exclude each other.
    if (auto* autoPhoto = dialog ? dialog->findChild<QCheckBox*>(QStringLiteral("chkAutoPrintPhoto")) : nullptr) {
      autoPhoto->setEnabled(!only->isChecked());
      only->setEnabled(!autoPhoto->isChecked());
    }
  };
  // These are the boxes of this panel that the rule reads; the shoot box is left out because
  // nothing depends on it.
  for (QCheckBox* box : {download, only, accounts}) {
    QObject::connect(box, &QCheckBox::toggled, panel, rule);
  }
  // The other box lives on the print-info panel, built before this one; the dialog loads
  // its controls once, so this connects once.
  context.afterLoad([rule, dialog, panel] {
    // Run once by hand, because toggled is emitted only when a state changes and loading may leave
    // a box as it was.
    rule();
    if (auto* autoPhoto = dialog ? dialog->findChild<QCheckBox*>(QStringLiteral("chkAutoPrintPhoto")) : nullptr) {
      QObject::connect(autoPhoto, &QCheckBox::toggled, panel, rule);
    }
  });

  auto* grid = new QGridLayout(panel);
  int r = 0;
  grid->addWidget(new QLabel(QStringLiteral("小票打印机："), panel), r, 0);
  grid->addWidget(receipt, r++, 1, 1, 2);
  // Each pair takes one row, so the count box stands beside the receipt it belongs to; these fill
  // rows 1 to 3.
  for (auto [box, count] : std::initializer_list<std::pair<QCheckBox*, QSpinBox*>>{
           {download, downloadCount}, {shoot, shootCount}, {accounts, accountsCount}}) {
    grid->addWidget(box, r, 0);
    grid->addWidget(new QLabel(QStringLiteral("份数："), panel), r, 1);
    grid->addWidget(count, r++, 2);
  }
  grid->addWidget(only, r++, 0, 1, 3);
  grid->addWidget(merge, r++, 0, 1, 3);
  grid->setColumnStretch(3, 1);
  // By now r is 6, the first row without a control, so spare height gathers below the last box.
  grid->setRowStretch(r, 1);
  return panel;
}
