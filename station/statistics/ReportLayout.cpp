/*
 * Builds the controls of the statistics dialog and returns pointers to them. LayOutReport stacks a
 * row of filters, four tab pages and a progress bar, with helpers for the radio groups, combo
 * boxes and pages. The dialog owns the widgets through Qt parents, so the pointers last as long as
 * it does. Call it once per dialog, since a widget takes just one layout. No signals are connected
 * here.
 */
#include "statistics/ReportLayout.h"

#include "ClientConfig.h"
#include "StatisticsTables.h"
#include "statistics/StatRowsModel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QButtonGroup* radioGroup(QDialog& dialog, QHBoxLayout* row, const char* name, const QString& caption,
                         const QStringList& items) {
  auto* box = new QGroupBox(caption, &dialog);
  box->setObjectName(QLatin1String(name));
  auto* layout = new QHBoxLayout(box);
  auto* group = new QButtonGroup(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], box);
    // The id is the item's index, so reordering the items changes what a checked id means to the
    // caller.
    group->addButton(button, i);
    layout->addWidget(button);
  }
  row->addWidget(box);
  return group;
}

QComboBox* filterBox(QDialog& dialog, QGridLayout* grid, int column, const char* name, const QString& caption,
                     const QStringList& items) {
  // Captions go in row 0 and controls in row 1, the same rows dateEdit uses, so the filters line
  // up.
  grid->addWidget(new QLabel(caption, &dialog), 0, column);
  auto* box = new QComboBox(&dialog);
  box->setObjectName(QLatin1String(name));
  box->addItems(items);
  box->setCurrentIndex(0);
  grid->addWidget(box, 1, column);
  return box;
}

// Puts 全部 (all) in front of the names of a comma-separated list: "A, B,,C" gives 全部, A, B, C. An
// empty list leaves 全部 alone.
QStringList namesWithAll(const QString& commaList) {
  QStringList names{QStringLiteral("全部")};
  for (const QString& name : commaList.split(u',', Qt::SkipEmptyParts)) {
    names << name.trimmed();
  }
  return names;
}

ReportTabWidgets tabPage(QTabWidget* pages, StatTab tab, const char* listName, const QString& caption) {
  auto* page = new QWidget(pages);
  auto* layout = new QVBoxLayout(page);
  ReportTabWidgets widgets;
  widgets.list = NewStatisticsList(tab, page);
  widgets.list->setObjectName(QLatin1String(listName));
  layout->addWidget(widgets.list, 1);
  auto* bottom = new QHBoxLayout;
  // Empty totals supply the starting texts and also fix the number and order of the labels; later
  // texts must keep that order to match widgets.totals.
  for (const QString& text : TotalTexts(tab, StatTotals{})) {
    auto* label = new QLabel(text, page);
    widgets.totals << label;
    bottom->addWidget(label);
  }
  bottom->addStretch(1);
  widgets.refresh = new QPushButton(QStringLiteral("刷新"), page);
  widgets.exporter = new QPushButton(QStringLiteral("导出Excel"), page);
  bottom->addWidget(widgets.refresh);
  bottom->addWidget(widgets.exporter);
  layout->addLayout(bottom);
  pages->addTab(page, caption);
  return widgets;
}

} // namespace

ReportWidgets LayOutReport(QDialog& dialog) {
  ReportWidgets w;
  auto* layout = new QVBoxLayout(&dialog);
  auto* top = new QHBoxLayout;
  w.dataType = radioGroup(dialog, top, "grpDataType", QStringLiteral("数据类型"),
                          {QStringLiteral("后台数据"), QStringLiteral("本地数据")});
  w.style = radioGroup(dialog, top, "srdgrpStyle", QStringLiteral("查询日期"),
                       {QStringLiteral("今天"), QStringLiteral("本周"), QStringLiteral("本月"), QStringLiteral("自定义")});
  // radioGroup checks nothing by itself; this selects 今天, while dataType is left without a checked
  // button.
  w.style->button(0)->setChecked(true);
  auto* grid = new QGridLayout;
  const auto dateEdit = [&](int column, const char* name, const QString& caption) {
    grid->addWidget(new QLabel(caption, &dialog), 0, column);
    auto* edit = new QDateEdit(QDate::currentDate(), &dialog);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    // Starts disabled, in line with 今天 rather than a custom range being the initial choice.
    edit->setEnabled(false);
    grid->addWidget(edit, 1, column);
    return edit;
  };
  w.edtStart = dateEdit(0, "edtStart", QStringLiteral("起始日期"));
  w.edtEnd = dateEdit(1, "edtEnd", QStringLiteral("结束日期"));
  const TClientConfig& config = ClientConfig();
  w.cbboperator = filterBox(dialog, grid, 2, "cbboperator", QStringLiteral("打印员"), namesWithAll(config.PrinterNamer));
  w.cbbpicmaker = filterBox(dialog, grid, 3, "cbbpicmaker", QStringLiteral("摄影师"), namesWithAll(config.Photographers));
  // Unlike the two name filters, this list has no 全部 entry, so it starts on 照片.
  w.cbbprintstyle = filterBox(dialog, grid, 4, "cbbprintstyle", QStringLiteral("类型"),
                              {QStringLiteral("照片"), QStringLiteral("小票"), QStringLiteral("证件照")});
  top->addLayout(grid, 1);
  layout->addLayout(top);
  w.pages = new QTabWidget(&dialog);
  w.pages->setObjectName(QStringLiteral("sPageControl"));
  // tabPage appends its page, so the order of these calls makes a page's index in the QTabWidget
  // equal to its index in w.tabs. Keep both in step when adding or moving a tab.
  w.tabs[0] = tabPage(w.pages, StatTab::Upload, "lvUpload", QStringLiteral("上传统计"));
  w.tabs[1] = tabPage(w.pages, StatTab::Print, "lvPrint", QStringLiteral("打印统计"));
  w.tabs[2] = tabPage(w.pages, StatTab::Financial, "lvFinancial", QStringLiteral("财务统计"));
  w.tabs[3] = tabPage(w.pages, StatTab::Scrap, "lvScrapData", QStringLiteral("报废统计"));
  layout->addWidget(w.pages, 1);
  w.spbExcel = new QProgressBar(&dialog);
  w.spbExcel->setObjectName(QStringLiteral("spbExcel"));
  w.spbExcel->setValue(0);
  layout->addWidget(w.spbExcel);
  return w;
}
