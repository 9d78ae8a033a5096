/*
 * Fills four statistics lists from the service or the local record database and exports the shown
 * one to a spreadsheet. The handlers for source, range, filter and tab lead to refresh(), which
 * reads the database at once or sends a request whose reply reaches onReply() later. Both ways
 * meet in fill(), which hands the rows to the tab's model and derives the totals from them.
 * m_querying holds back a second query until the reply is in, and m_queryTab remembers the tab it
 * was for. An export takes its rows from the model and ends in onExportDone().
 */
#include "statistics/Tfrmreport.h"

#include "ClientConfig.h"
#include "MessagePayload.h"
#include "MessagePort.h"
#include "OperationLog.h"
#include "ProgramFolder.h"
#include "Relogin.h"
#include "ServiceReply.h"
#include "UserInfo.h"
#include "XlsxExport.h"
#include "account/DialogReplyPort.h"
#include "records/LocalRecordDatabase.h"
#include "records/LocalStatistics.h"
#include "shell/IPrompter.h"
#include "statistics/ReportLayout.h"
#include "statistics/StatRowsModel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kHint = QStringLiteral("提示");
const QString kExportBusy = QStringLiteral("正在导出Excel数据，请稍候!");

// The list order must follow the values of StatTab, as the tab's number is the index; value()
// gives an empty string for a number outside the list.
QString failureLabel(StatTab tab) {
  static const QStringList labels{QStringLiteral("查询上传数据失败："), QStringLiteral("查询打印数据失败："),
                                  QStringLiteral("查询财务统计失败："), QStringLiteral("查询报废数据失败：")};
  return labels.value(static_cast<int>(tab));
}

QString successText(StatTab tab) {
  static const QStringList texts{QStringLiteral("上传数据导出成功!"), QStringLiteral("打印数据导出成功!"),
                                 QStringLiteral("财务统计数据导出成功!"), QStringLiteral("报废数据导出成功")};
  return texts.value(static_cast<int>(tab));
}

// Three rows of two caption and value pairs each, so the summary is four columns wide. Amounts get
// two decimals, 12.5 becoming "12.50", while the counts stay whole numbers.
StatRows printSummary(const StatTotals& t) {
  const auto n = [](double v) { return QString::number(v, 'f', 2); };
  return {{QStringLiteral("照片总数"), QString::number(t.photoCount), QStringLiteral("小票总数"),
           QString::number(t.receiptCount)},
          {QStringLiteral("照片金额"), n(t.photoFee), QStringLiteral("小票金额"), n(t.receiptFee)},
          {QStringLiteral("额外收费金额"), n(t.extraFee), QStringLiteral("打印总金额"), n(t.printTotal())}};
}

} // namespace

Tfrmreport::Tfrmreport(IPrompter& prompter, Hooks hooks, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_hooks(std::move(hooks)) {
  // Hooks left empty get their defaults here, before anything below calls them; the constructor
  // itself already uses loggedIn and, through refresh(), perhaps request.
  if (!m_hooks.request) {
    m_hooks.request = DefaultServiceRequester();
  }
  if (!m_hooks.relogin) {
    m_hooks.relogin = [] { return Relogin(); };
  }
  if (!m_hooks.loggedIn) {
    m_hooks.loggedIn = [] { return UserInfo().LoggedIn; };
  }
  if (!m_hooks.chooseExportFile) {
    m_hooks.chooseExportFile = [this] {
      return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Excel (*.xlsx)"));
    };
  }
  if (m_hooks.dataFolder.isEmpty()) {
    m_hooks.dataFolder = ProgramFolder() + QStringLiteral("data");
  }
  setObjectName(QStringLiteral("Tfrmreport"));
  setWindowTitle(QStringLiteral("数据统计"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setFixedSize(1024, 640);
  m_database = std::make_unique<LocalRecordDatabase>(m_hooks.dataFolder);
  m_port = CreateDialogReplyPort(this, [this](qint64 wParam, const MessagePayload& payload) { onReply(wParam, payload); });
  const ReportWidgets widgets = LayOutReport(*this);
  m_dataType = widgets.dataType;
  m_style = widgets.style;
  m_edtStart = widgets.edtStart;
  m_edtEnd = widgets.edtEnd;
  m_cbbOperator = widgets.cbboperator;
  m_cbbPicmaker = widgets.cbbpicmaker;
  m_cbbPrintStyle = widgets.cbbprintstyle;
  m_pages = widgets.pages;
  m_spbExcel = widgets.spbExcel;
  // Each tab appends its refresh button and then its export button, so tab t has them at t * 2 and
  // t * 2 + 1; tab 2 has 4 and 5. wire() counts on this order.
  for (int t = 0; t < 4; ++t) {
    m_tabs[static_cast<size_t>(t)].list = widgets.tabs[static_cast<size_t>(t)].list;
    m_tabs[static_cast<size_t>(t)].rows = StatisticsRowsOf(widgets.tabs[static_cast<size_t>(t)].list);
    m_tabs[static_cast<size_t>(t)].totals = widgets.tabs[static_cast<size_t>(t)].totals;
    m_queryButtons << widgets.tabs[static_cast<size_t>(t)].refresh << widgets.tabs[static_cast<size_t>(t)].exporter;
  }
  wire();
  const bool loggedIn = m_hooks.loggedIn();
  // setChecked() does not emit idClicked, so the first query needs the explicit refresh() below.
  // The source must be checked before it, because serverData() reads the checked button.
  m_dataType->button(loggedIn ? 0 : 1)->setChecked(true);
  m_pages->setEnabled(true);
  refresh();
}

// Blocks until a running export has ended; without one it returns at once.
Tfrmreport::~Tfrmreport() { m_exportWatcher.waitForFinished(); }


void Tfrmreport::wire() {
  connect(m_dataType, &QButtonGroup::idClicked, this, &Tfrmreport::onDataTypeChosen);
  connect(m_style, &QButtonGroup::idClicked, this, [this](int id) {
    // The date fields can be edited only while the custom range is chosen.
    const bool custom = id == static_cast<int>(RangeStyle::Custom);
    m_edtStart->setEnabled(custom);
    m_edtEnd->setEnabled(custom);
    refresh();
  });
  connect(m_edtStart, &QDateEdit::dateChanged, this, &Tfrmreport::startEdited);
  connect(m_edtEnd, &QDateEdit::dateChanged, this, &Tfrmreport::endEdited);
  for (QComboBox* box : {m_cbbOperator, m_cbbPicmaker, m_cbbPrintStyle}) {
    // activated fires for a choice by the user, not for changes made in code. On the other two
    // tabs a new choice does not start a query by itself.
    connect(box, &QComboBox::activated, this, [this] {
      if (shownTab() == StatTab::Print || shownTab() == StatTab::Financial) {
        refresh();
      }
    });
  }
  connect(m_pages, &QTabWidget::currentChanged, this, [this] {
    // The notice does not hold back the query: the export works on the rows it was given at its
    // start, so the lists may be refilled meanwhile.
    if (exporting()) {
      m_prompter.information(kHint, kExportBusy);
    }
    refresh();
  });
  for (int t = 0; t < 4; ++t) {
    connect(m_queryButtons[t * 2], &QPushButton::clicked, this, &Tfrmreport::refresh);
    connect(m_queryButtons[t * 2 + 1], &QPushButton::clicked, this, &Tfrmreport::exportShown);
  }
  connect(&m_exportWatcher, &QFutureWatcher<QString>::progressValueChanged, m_spbExcel, &QProgressBar::setValue);
  connect(&m_exportWatcher, &QFutureWatcher<QString>::progressRangeChanged, m_spbExcel, &QProgressBar::setRange);
  connect(&m_exportWatcher, &QFutureWatcher<QString>::finished, this, &Tfrmreport::onExportDone);
}

void Tfrmreport::onDataTypeChosen(int id) {
  if (id == 0 && !m_hooks.loggedIn()) {
    // Server data needs a login; the choice falls back to local data.
    m_dataType->button(1)->setChecked(true);
    // Checking the button in code emits no idClicked, so this handler is not entered again and the
    // rows on show stay.
    return;
  }
  refresh();
}

void Tfrmreport::startEdited() {
  // Setting the other date emits its dateChanged, which would enter endEdited() and move the dates
  // again. The flag stops that, so one edit leads to one refresh; endEdited() works the same way
  // round.
  if (m_adjustingDates) {
    return;
  }
  m_adjustingDates = true;
  m_edtEnd->setDate(EndAfterStartEdit(m_edtStart->date(), m_edtEnd->date()));
  m_adjustingDates = false;
  refresh();
}

void Tfrmreport::endEdited() {
  if (m_adjustingDates) {
    return;
  }
  m_adjustingDates = true;
  m_edtStart->setDate(StartAfterEndEdit(m_edtStart->date(), m_edtEnd->date()));
  m_adjustingDates = false;
  refresh();
}

// The pages must stand in the order of the StatTab values, since the page index is cast directly.
StatTab Tfrmreport::shownTab() const { return static_cast<StatTab>(m_pages->currentIndex()); }
bool Tfrmreport::serverData() const { return m_dataType->checkedId() == 0; }

DateRange Tfrmreport::range() const {
  return RangeFor(static_cast<RangeStyle>(m_style->checkedId()), QDate::currentDate(),
                  {m_edtStart->date(), m_edtEnd->date()});
}

StatFilter Tfrmreport::filter() const {
  StatFilter f;
  // Entry 0 of these two boxes means no restriction, and so does -1 for an empty box: the field
  // then keeps its default.
  if (m_cbbPicmaker->currentIndex() > 0) {
    f.photographer = m_cbbPicmaker->currentText();
  }
  if (m_cbbOperator->currentIndex() > 0) {
    f.printerName = m_cbbOperator->currentText();
  }
  // An empty box reports -1, which becomes 0 here.
  f.printType = std::max(0, m_cbbPrintStyle->currentIndex());
  return f;
}

// Covers the source, range, refresh and export buttons only. Tabs, dates and filter boxes stay
// usable during a query, so refresh() has to check m_querying itself.
void Tfrmreport::setQueryControlsEnabled(bool enabled) {
  for (QAbstractButton* button : m_dataType->buttons() + m_style->buttons()) {
    button->setEnabled(enabled);
  }
  for (QPushButton* button : m_queryButtons) {
    button->setEnabled(enabled);
  }
}

void Tfrmreport::refresh() {
  // The call is dropped, not queued: a tab or filter changed during a query is not fetched when
  // the reply comes.
  if (m_querying) {
    return;
  }
  const StatTab tab = shownTab();
  if (serverData()) {
    startServerQuery(tab);
    return;
  }
  // Without a result the list keeps its former rows; an empty result does replace them.
  if (auto rows = QueryLocalStatistics(m_database->connectionName(), tab, range(), filter())) {
    fill(tab, *rows);
  }
}

void Tfrmreport::startServerQuery(StatTab tab) {
  const ServiceQuery query = BuildServiceQuery(tab, range(), filter());
  // Kept because the user can switch tabs before the reply comes, and the rows must go to the tab
  // that asked.
  m_queryTab = tab;
  m_querying = true;
  setQueryControlsEnabled(false);
  m_hooks.request(m_port, query.kind, query.parameters);
}

void Tfrmreport::onReply(qint64 wParam, const MessagePayload& payload) {
  // Cleared before the branches, so that each way out allows a new query; a retry below sets it
  // again.
  m_querying = false;
  const QString text = payload.text();
  // Only a wParam of 1 has its text parsed. Another value, or text that does not parse, gives no
  // reply and leaves the list untouched.
  const auto reply = wParam == 1 ? ParseServiceReply(text) : std::nullopt;
  if (!reply) {
    setQueryControlsEnabled(true);
    return;
  }
  const qint64 code = JsonInteger(reply->value(QStringLiteral("code")));
  // Code -1 asks for a new login and then repeats the query. The repeat is built from the range
  // and filters as they stand now, not as they were at the first request.
  if (code == -1) {
    AddLog(QStringLiteral("查询失败：") + text, QStringLiteral("操作失败 "), 0);
    if (!m_hooks.relogin()) {
      AddLog(QStringLiteral("数据查询失败：用户登录失败！"), QStringLiteral("操作失败 "), 0);
      setQueryControlsEnabled(true);
      return;
    }
    if (m_queryTab != StatTab::Scrap) {
      startServerQuery(m_queryTab);
      return;
    }
    setQueryControlsEnabled(true);
    return;
  }
  setQueryControlsEnabled(true);
  // Any other code but 0 empties the list and resets its totals, unlike an unreadable reply, which
  // changes neither.
  if (code != 0) {
    clearTab(m_queryTab);
    AddLog(failureLabel(m_queryTab) + text, QStringLiteral("操作失败 "), 0);
    return;
  }
  if (auto rows = ServiceRows(m_queryTab, *reply, filter())) {
    fill(m_queryTab, *rows);
  }
}

void Tfrmreport::fill(StatTab tab, const StatRows& rows) {
  TabWidgets& widgets = m_tabs[static_cast<size_t>(tab)];
  widgets.rows->setRows(rows);
  if (rows.isEmpty()) {
    return; // the totals of the last filled list stay, as the operators know it
  }
  const QStringList texts = TotalTexts(tab, TotalsOf(tab, rows));
  // Stops at the shorter of the two lists, so a tab may have fewer labels than texts or the
  // reverse.
  for (qsizetype i = 0; i < texts.size() && i < widgets.totals.size(); ++i) {
    widgets.totals[i]->setText(texts[i]);
  }
}

void Tfrmreport::clearTab(StatTab tab) {
  TabWidgets& widgets = m_tabs[static_cast<size_t>(tab)];
  widgets.rows->clear();
  const QStringList texts = TotalTexts(tab, StatTotals{});
  for (qsizetype i = 0; i < texts.size() && i < widgets.totals.size(); ++i) {
    widgets.totals[i]->setText(texts[i]);
  }
}

void Tfrmreport::exportShown() {
  // The one watcher follows one export at a time; a second setFuture() would lose the progress and
  // the result of the first.
  if (exporting()) {
    m_prompter.information(kHint, kExportBusy);
    return;
  }
  const StatTab tab = shownTab();
  const TabWidgets& widgets = m_tabs[static_cast<size_t>(tab)];
  if (widgets.rows->rowCount() == 0) {
    return;
  }
  const QString path = m_hooks.chooseExportFile();
  if (path.isEmpty()) {
    return;
  }
  XlsxSheet sheet;
  sheet.name = SheetPrefix(tab) + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  sheet.captions = TabCaptions(tab);
  // The sheet takes over the column widths as the user has set them in the list.
  for (int c = 0; c < widgets.rows->columnCount(); ++c) {
    sheet.columnWidthsPx << widgets.list->columnWidth(c);
  }
  sheet.rows = widgets.rows->rows(); // shared with the list, not copied
  if (tab == StatTab::Print) {
    sheet.summary = printSummary(TotalsOf(tab, sheet.rows));
  }
  // Fixed at the start, because another tab may be on show when the export ends.
  m_exportTitle = successText(tab);
  // The worker captures the path and the sheet by value and touches no widget; progress and result
  // travel through the promise to the watcher, whose signals arrive on the UI thread.
  m_exportWatcher.setFuture(QtConcurrent::run([path, sheet = std::move(sheet)](QPromise<QString>& promise) {
    // Summary rows count as progress too: 200 print records and 3 summary rows give a range of 0
    // to 203.
    const qsizetype total = sheet.rows.size() + sheet.summary.size();
    promise.setProgressRange(0, static_cast<int>(total));
    const auto error = WriteXlsx(path, sheet, [&promise](qsizetype written, qsizetype) {
      promise.setProgressValue(static_cast<int>(written));
    });
    // No error becomes an empty string, which onExportDone() takes as success.
    promise.addResult(error.value_or(QString()));
  }));
}

void Tfrmreport::onExportDone() {
  m_spbExcel->setValue(0);
  // A worker that ended by an exception leaves no result to read; the "?" then leads to the error
  // message.
  const QString error = m_exportWatcher.future().resultCount() > 0 ? m_exportWatcher.result() : QStringLiteral("?");
  if (error.isEmpty()) {
    m_prompter.information(kHint, m_exportTitle);
  } else {
    m_prompter.error(QStringLiteral("错误"), QStringLiteral("出现错误") + error);
  }
}
