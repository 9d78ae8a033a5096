// pnlPrintBind: binding paper sizes to printers, QR code, merging and the default size.
#include "PanelContext.h"

#include "NameTables.h"
#include "TfrmPrinterList.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

QWidget* BuildPrintBindPanel(PanelContext& context) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlPrintBind"));
  ConfigBinder& b = context.binder;
  auto* bind = b.check(panel, "chkBingPrint", QStringLiteral("绑定打印机打印尺寸"), [](auto& c) -> auto& { return c.BindingPrinter; });
  auto* group = new QGroupBox(QStringLiteral("打印机绑定设置"), panel);
  group->setObjectName(QStringLiteral("grpBinding"));
  auto* grid = new QGridLayout(group);
  // Copied into locals because the click handlers run long after this function has returned; the
  // shared pointer also keeps the printer backend alive for them.
  const AdminPrompter prompter = context.prompter;
  const std::shared_ptr<PrinterBackend> printers = context.services.printers;
  // One row for each of the first eight paper sizes. The tag picks the label, names the button and
  // tells the printer list dialog which size is being bound.
  for (int tag = 0; tag < 8; ++tag) {
    auto* button = new QPushButton(QStringLiteral("打印机列表"), group);
    button->setObjectName(QStringLiteral("btnPrinterList%1").arg(tag));
    button->setProperty("tag", tag);
    grid->addWidget(new QLabel(PaperSizeNames[size_t(tag)], group), tag, 0);
    grid->addWidget(button, tag, 1);
    QObject::connect(button, &QPushButton::clicked, group, [prompter, printers, tag, group] {
      // Worked out at each click, so the dialog sees the configuration of that moment. Without a
      // printer backend it opens with an empty list.
      const QStringList candidates = printers ? BindingCandidates(*printers, ClientConfig().PrintDefine) : QStringList();
      TfrmPrinterList dialog(candidates, tag, group->window());
      (void)prompter.exec(dialog);
    });
  }
  grid->setColumnStretch(2, 1);
  auto rule = [bind, group] { group->setEnabled(bind->isChecked()); };
  QObject::connect(bind, &QCheckBox::toggled, group, rule);
  // The rule also has to run after loading: if the box is loaded with the state it already has,
  // toggled is not emitted and the group would keep its initial state.
  context.afterLoad(rule);

  QStringList sizes(PaperSizeNames.begin(), PaperSizeNames.end());
  // Custom goes last so that the named sizes keep their own indexes in the combo box.
  sizes.append(QStringLiteral("自定义"));
  auto* layout = new QGridLayout(panel);
  layout->addWidget(bind, 0, 0, 1, 2);
  layout->addWidget(group, 1, 0, 1, 2);
  // The check boxes from here on lie outside the group, so they stay usable when printer binding
  // is off.
  layout->addWidget(b.check(panel, "chkPrintQrcode", QStringLiteral("打印二维码"), [](auto& c) -> auto& { return c.PrintQrcode; }), 2, 0, 1, 2);
  layout->addWidget(b.check(panel, "chkCombinePrint", QStringLiteral("自动合并双份任务打印"), [](auto& c) -> auto& { return c.CombinePrint; }), 3, 0, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("默认尺寸"), panel), 4, 0);
  layout->addWidget(b.indexCombo(panel, "cbbPaper", sizes, [](auto& c) -> auto& { return c.PrintPage; }), 4, 1);
  layout->addWidget(new QLabel(QStringLiteral("(注：未指定打印机时，使用系统默认打印机打印)"), panel), 5, 0, 1, 3);
  layout->setColumnStretch(2, 1);
  layout->setRowStretch(6, 1);
  return panel;
}
