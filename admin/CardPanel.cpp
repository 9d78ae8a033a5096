// pnlCard: the ID-photo printer, its paper and the sheet templates. The template catalogue
// (ThumbTemplate.xml) is not part of this build yet, so the template controls show the
// stored choice but stay disabled rather than pretending to edit anything.
#include "PanelContext.h"

#include "PrinterCombo.h"
#include "PrinterQueries.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

QWidget* BuildCardPanel(PanelContext& context) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlCard"));
  auto* printer = BindPrinterCombo(context, panel, "cbbThumbPrint",
                                   [](TClientConfig& c) -> QString& { return c.ThumbPrintData.ThumbPrintName; }, true);
  auto* paper = new QComboBox(panel);
  paper->setObjectName(QStringLiteral("cbbThumbPaper"));
  paper->setMinimumWidth(220);
  const std::shared_ptr<PrinterBackend> printers = context.services.printers;
  // Each entry carries its paper number; the stored number picks the entry.
  auto refill = [paper, printers, printer](int wanted) {
    paper->clear();
    if (!printers) {
      return;
    }
    const auto list = GetPaperList(*printers, printer->currentText());
    if (!list) {
      return;
    }
    for (const TPaperInfo& info : *list) {
      paper->addItem(info.name, int(info.paperNumber));
    }
    paper->setCurrentIndex(wanted < 0 ? 0 : paper->findData(wanted));
  };
  QObject::connect(printer, &QComboBox::currentIndexChanged, paper, [refill] { refill(-1); });
  context.binder.add([refill](const TClientConfig& c) { refill(c.ThumbPrintData.PaperSize); },
                     [paper](TClientConfig& c) {
                       c.ThumbPrintData.PaperSize = paper->count() == 0 ? -1 : paper->currentData().toInt();
                     });

  auto* templates = new QGroupBox(QStringLiteral("证件照模板"), panel);
  templates->setObjectName(QStringLiteral("grpThumbTemplate"));
  auto* chooser = new QComboBox(templates);
  chooser->setObjectName(QStringLiteral("cbbTemplat"));
  auto* form = new QFormLayout(templates);
  form->addRow(QStringLiteral("模板："), chooser);
  const std::pair<const char*, QString> edits[] = {
      {"edtThumbleft", QStringLiteral("左右边距(mm)：")},     {"edtThumbTop", QStringLiteral("上下边距(mm)：")},
      {"edtThumbWidth", QStringLiteral("宽度(mm)：")},        {"edtThumbHeight", QStringLiteral("高度(mm)：")},
      {"edtVerticalMargin", QStringLiteral("垂直间隔(mm)：")}, {"edtHorizontalMargin", QStringLiteral("水平间隔(mm)：")},
  };
  for (const auto& [name, label] : edits) {
    auto* spin = new QSpinBox(templates);
    spin->setObjectName(QLatin1String(name));
    form->addRow(label, spin);
  }
  auto* buttons = new QHBoxLayout;
  for (const auto& [name, caption] : {std::pair{"btnAddTemplate", QStringLiteral("新增模板")},
                                      std::pair{"btnSaveTemplate", QStringLiteral("保存模板")},
                                      std::pair{"btnDelTemplate", QStringLiteral("删除模板")}}) {
    auto* button = new QPushButton(caption, templates);
    button->setObjectName(QLatin1String(name));
    buttons->addWidget(button);
  }
  form->addRow(buttons);
  templates->setEnabled(false);
  templates->setToolTip(QStringLiteral("证件照模板功能尚未提供"));

  auto* grid = new QGridLayout(panel);
  grid->addWidget(new QLabel(QStringLiteral("证件照打印机："), panel), 0, 0);
  grid->addWidget(printer, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("纸张："), panel), 1, 0);
  grid->addWidget(paper, 1, 1);
  grid->addWidget(templates, 2, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("（证件照模板功能尚未提供）"), panel), 3, 0, 1, 2);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(4, 1);
  return panel;
}
