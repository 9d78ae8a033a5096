// pnlCard: the ID-photo printer, its paper and the sheet templates of ThumbTemplate.xml.
#include "PanelContext.h"

#include "ThumbTemplateEditor.h"

#include "PrinterCombo.h"
#include "PrinterQueries.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <array>

QWidget* BuildCardPanel(PanelContext& context) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlCard"));
  auto* printer = BindPrinterCombo(context, panel, "cbbThumbPrint",
                                   [](TClientConfig& c) -> QString& { return c.ThumbPrintData.ThumbPrintName; }, true);
  auto* paper = new QComboBox(panel);
  paper->setObjectName(QStringLiteral("cbbThumbPaper"));
  paper->setMinimumWidth(220);
  // The lambdas below hold this shared pointer, so the backend lives as long as they do. It may be
  // null, and the paper list then stays empty.
  const std::shared_ptr<PrinterBackend> printers = context.services.printers;
  // Each entry carries its paper number; the stored number picks the entry.
  auto refill = [paper, printers, printer](int wanted) {
    // Clearing comes first so that a missing backend or a failed query leaves an empty list, not
    // the papers of the previous printer.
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
    // A negative number means no preference and picks the first entry. Otherwise the number is
    // matched against the item data, not the position: with papers numbered 9 and 13, wanted 13
    // selects index 1.
    paper->setCurrentIndex(wanted < 0 ? 0 : paper->findData(wanted));
  };
  // Paper numbers are looked up in one printer's list, so a new printer starts again at its first
  // paper. If loading changes the printer, this runs first and the load below refills with the
  // stored number.
  QObject::connect(printer, &QComboBox::currentIndexChanged, paper, [refill] { refill(-1); });
  // The load reads the printer combo's text, so the stored printer must be showing by then. The
  // binder runs loads in the order they were added.
  context.binder.add([refill](const TClientConfig& c) { refill(c.ThumbPrintData.PaperSize); },
                     [paper](TClientConfig& c) {
                       // An empty list is stored as -1, which the next load reads as no
                       // preference.
                       c.ThumbPrintData.PaperSize = paper->count() == 0 ? -1 : paper->currentData().toInt();
                     });

  auto* templates = new QGroupBox(QStringLiteral("证件照模板"), panel);
  templates->setObjectName(QStringLiteral("grpThumbTemplate"));
  auto* chooser = new QComboBox(templates);
  chooser->setObjectName(QStringLiteral("cbbTemplat"));
  chooser->setMinimumWidth(220);
  auto* form = new QFormLayout(templates);
  form->addRow(QStringLiteral("模板："), chooser);
  // Names, spin boxes and the array handed to WireThumbTemplateEditor are matched by position, so
  // the order and the count of six must stay in step.
  const std::pair<const char*, QString> edits[] = {
      {"edtThumbleft", QStringLiteral("左右边距(mm)：")},     {"edtThumbTop", QStringLiteral("上下边距(mm)：")},
      {"edtThumbWidth", QStringLiteral("宽度(mm)：")},        {"edtThumbHeight", QStringLiteral("高度(mm)：")},
      {"edtVerticalMargin", QStringLiteral("垂直间隔(mm)：")}, {"edtHorizontalMargin", QStringLiteral("水平间隔(mm)：")},
  };
  std::array<QSpinBox*, 6> spins{};
  for (size_t i = 0; i < spins.size(); ++i) {
    spins[i] = new QSpinBox(templates);
    spins[i]->setObjectName(QLatin1String(edits[i].first));
    spins[i]->setRange(0, 500);
    form->addRow(edits[i].second, spins[i]);
  }
  auto* buttons = new QHBoxLayout;
  std::array<QPushButton*, 3> actions{};
  const std::pair<const char*, QString> captions[] = {{"btnAddTemplate", QStringLiteral("新增模板")},
                                                      {"btnSaveTemplate", QStringLiteral("保存模板")},
                                                      {"btnDelTemplate", QStringLiteral("删除模板")}};
  for (size_t i = 0; i < actions.size(); ++i) {
    actions[i] = new QPushButton(captions[i].second, templates);
    actions[i]->setObjectName(QLatin1String(captions[i].first));
    // In a dialog, Enter presses an auto-default button; switching that off keeps Enter in a field
    // from adding or deleting a template.
    actions[i]->setAutoDefault(false);
    buttons->addWidget(actions[i]);
  }
  form->addRow(buttons);
  // Called once the chooser, spin boxes and buttons all exist. None of them is registered with the
  // binder here.
  WireThumbTemplateEditor(context, chooser, spins, actions);
  auto* grid = new QGridLayout(panel);
  grid->addWidget(new QLabel(QStringLiteral("证件照打印机："), panel), 0, 0);
  grid->addWidget(printer, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("纸张："), panel), 1, 0);
  grid->addWidget(paper, 1, 1);
  grid->addWidget(templates, 2, 0, 1, 2);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(3, 1);
  return panel;
}
