// pnlPrice: photo and receipt-only prices, extra costs and print packages, all locked behind
// the secondary password.
#include "PanelContext.h"

#include "EditableList.h"
#include "ExtraCostList.h"
#include "NameTables.h"
#include "PrintPackageCatalogue.h"
#include "PrintPackageList.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpressionValidator>

namespace {

// An empty or non-numeric price charges 10; the table keeps the low 8 bits.
quint8 priceFrom(const QString& text) {
  // Worked through: "25" gives 25, an empty box gives 10, and "300" gives 44, since 300 - 256 =
  // 44. A number too large for int fails to convert and also gives 10.
  bool ok = false;
  const int value = text.toInt(&ok);
  return quint8((ok ? value : 10) & 0xFF);
}

// Builds one group of price boxes for whichever table the member pointer names, so both price
// tables share the same loading, saving and locking. The count must not exceed the table's length,
// as each box's index is used on the table directly.
QGroupBox* priceGroup(PanelContext& context, QWidget* panel, const char* name, const QString& caption, int count,
                      TPriceTable TClientConfig::*table) {
  auto* group = new QGroupBox(caption, panel);
  group->setObjectName(QLatin1String(name));
  auto* form = new QFormLayout(group);
  for (int i = 0; i < count; ++i) {
    auto* edit = new QLineEdit(group);
    edit->setObjectName(QLatin1String(name) + QStringLiteral("_%1").arg(i));
    // The tag is the box's index in the price table. Loading and saving both go by it, so the
    // order in which findChildren returns the boxes does not matter.
    edit->setProperty("tag", i);
    // Lets digits through but also an empty box, which is why priceFrom has to handle text that is
    // not a number.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaximumWidth(80);
    // Indexes 0 to 7 are the named paper sizes; only a group of nine reaches the ID photo row at
    // index 8.
    form->addRow(i < 8 ? PaperSizeNames[size_t(i)] : QStringLiteral("证件照"), edit);
  }
  // The first function fills the boxes from the configuration, the second writes them back. They
  // find the boxes through the group, so no separate list of them is kept.
  context.binder.add(
      [group, table](const TClientConfig& c) {
        for (auto* edit : group->findChildren<QLineEdit*>()) {
          edit->setText(QString::number((c.*table)[size_t(edit->property("tag").toInt())]));
        }
      },
      [group, table](TClientConfig& c) {
        for (auto* edit : group->findChildren<QLineEdit*>()) {
          (c.*table)[size_t(edit->property("tag").toInt())] = priceFrom(edit->text());
        }
      });
  context.lock(group);
  return group;
}

} // namespace

QWidget* BuildPricePanel(PanelContext& context) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlPrice"));
  ConfigBinder& b = context.binder;

  auto* extra = new QGroupBox(QStringLiteral("额外收费项"), panel);
  extra->setObjectName(QStringLiteral("grpExtraCost"));
  auto* extraList = new EditableList({QStringLiteral("lvExtraCost"), QStringLiteral("btnAddExtraCost"),
                                      QStringLiteral("btnDelExtraCost")},
                                     {QStringLiteral("名称"), QStringLiteral("单价")}, extra);
  // This list edits its own data through the prompter instead of going through the binder, unlike
  // the check box below it.
  AttachExtraCostEditor(*extraList, context.prompter);
  auto* useCopies = b.check(extra, "chkusecopies", QStringLiteral("使用打印份数统计额外费用"),
                            [](auto& c) -> auto& { return c.ExtracostUsecopies; });
  auto* extraLayout = new QVBoxLayout(extra);
  extraLayout->addWidget(extraList);
  extraLayout->addWidget(useCopies);
  context.lock(extra);

  auto* packages = new QGroupBox(QStringLiteral("打印套餐设置"), panel);
  packages->setObjectName(QStringLiteral("grpPrintPackage"));
  auto* enable = b.check(packages, "chkEnablePackage", QStringLiteral("启用套餐"), [](auto& c) -> auto& { return c.EnablePrintPackage; });
  auto* defaultPackage = new QComboBox(packages);
  defaultPackage->setObjectName(QStringLiteral("cbbDefaultPackage"));
  defaultPackage->hide();
  // Rebuilds the box after the catalogue changed and keeps the selected position, not the name.
  // With three packages and index 2 selected, removing one leaves two, and min(2, 1) selects index
  // 1. An empty catalogue gives -1, no selection.
  auto refill = [defaultPackage] {
    const int keep = defaultPackage->currentIndex();
    defaultPackage->clear();
    for (const TPrintPackage& package : PrintPackages()) {
      defaultPackage->addItem(package.name);
    }
    defaultPackage->setCurrentIndex(std::min(keep, defaultPackage->count() - 1));
  };
  // The names must be in the box before the configuration is loaded, because an index cannot be
  // selected in an empty combo box.
  refill();
  b.add([defaultPackage](const TClientConfig& c) { defaultPackage->setCurrentIndex(c.PrintPackageIndex); },
        [defaultPackage](TClientConfig& c) {
          // With no selection the index is -1; the stored index is then left as it is instead of
          // being overwritten.
          if (defaultPackage->currentIndex() >= 0) {
            c.PrintPackageIndex = defaultPackage->currentIndex();
          }
        });
  auto* packageList = new EditableList({QStringLiteral("lvPrintPackage"), QStringLiteral("btnAddPackage"),
                                        QStringLiteral("btnDelPackage")},
                                       {QStringLiteral("套餐名称"), QStringLiteral("打印份数"), QStringLiteral("金额")}, packages);
  // Handing over refill keeps the default-package box in step with each package added, edited or
  // removed.
  AttachPrintPackageEditor(*packageList, context.prompter, refill);
  auto* packageLayout = new QVBoxLayout(packages);
  packageLayout->addWidget(enable);
  packageLayout->addWidget(packageList);
  context.lock(packages);

  auto* grid = new QGridLayout(panel);
  // Nine rows here because photo prices include the ID photo; the receipt-only table beside it is
  // shown with eight.
  grid->addWidget(priceGroup(context, panel, "grpPrice", QStringLiteral("照片打印价格"), 9, &TClientConfig::Price), 0, 0, 2, 1);
  grid->addWidget(priceGroup(context, panel, "grpNotPrintPrice", QStringLiteral("小票打印价格"), 8, &TClientConfig::NotPrintPrice),
                  0, 1, 2, 1);
  grid->addWidget(extra, 0, 2);
  grid->addWidget(packages, 1, 2);
  grid->setColumnStretch(2, 1);
  return panel;
}
