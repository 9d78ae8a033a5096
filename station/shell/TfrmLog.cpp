/*
 * Shows the operation log in a table and lets the operator switch, clear, save or send it. The log
 * itself lives outside the window, behind LogEntries(); the window keeps just a row count in its
 * model, so what is shown changes when refresh() or clearLog() sets that count. The logging switch
 * lives in the client configuration, and the two switch buttons are set from it after each change.
 * Sending runs on a worker thread while a local event loop keeps the window painting.
 */
#include "shell/TfrmLog.h"

#include "AtomicFile.h"
#include "ClientConfig.h"
#include "ConfigStore.h"
#include "shell/IPrompter.h"
#include "shell/LogTableModel.h"
#include "shell/LogTextExport.h"
#include "OperationLog.h"

#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter could
  // trigger one of them, clearing the log included.
  button->setAutoDefault(false);
  return button;
}

} // namespace

TfrmLog::TfrmLog(IPrompter& prompter, QWidget* parent) : QDialog(parent), m_prompter(prompter) {
  setObjectName(QStringLiteral("TfrmLog"));
  setWindowTitle(QStringLiteral("系统日志"));
  resize(900, 500);

  m_model = new LogTableModel(LogEntries(), this);
  m_lvLog = new QTreeView(this);
  m_lvLog->setObjectName(QStringLiteral("lvLog"));
  m_lvLog->setModel(m_model);
  m_lvLog->setRootIsDecorated(false);
  m_lvLog->setUniformRowHeights(true);
  m_lvLog->setAlternatingRowColors(true);
  m_lvLog->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_lvLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_lvLog->setFocusPolicy(Qt::NoFocus);
  m_lvLog->setColumnWidth(0, 120);
  m_lvLog->setColumnWidth(1, 550);
  m_lvLog->setColumnWidth(2, 200);
  m_lvLog->header()->setStretchLastSection(true);

  m_btnEnableLog = makeButton(this, "btnEnableLog", QStringLiteral("启用日志"));
  m_btnDisableLog = makeButton(this, "btnDisableLog", QStringLiteral("禁用日志"));
  QPushButton* refreshButton = makeButton(this, "btnRefersh", QStringLiteral("刷新"));
  QPushButton* clearButton = makeButton(this, "btnClearlog", QStringLiteral("清除日志"));
  QPushButton* saveButton = makeButton(this, "btnSaveLog", QStringLiteral("另存为"));
  m_btnsendlog = makeButton(this, "btnsendlog", QStringLiteral("发送日志"));
  QPushButton* closeButton = makeButton(this, "btnclose", QStringLiteral("关闭"));
  clearButton->setProperty("role", QStringLiteral("danger"));

  connect(m_btnEnableLog, &QPushButton::clicked, this, &TfrmLog::enableLog);
  connect(m_btnDisableLog, &QPushButton::clicked, this, &TfrmLog::disableLog);
  connect(refreshButton, &QPushButton::clicked, this, &TfrmLog::refresh);
  connect(clearButton, &QPushButton::clicked, this, &TfrmLog::clearLog);
  connect(saveButton, &QPushButton::clicked, this, &TfrmLog::saveAs);
  connect(m_btnsendlog, &QPushButton::clicked, this, &TfrmLog::sendLog);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  for (QPushButton* b : {m_btnEnableLog, m_btnDisableLog, refreshButton, clearButton, saveButton, m_btnsendlog}) {
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(10);
  layout->addWidget(m_lvLog, 1);
  layout->addLayout(buttons);

  // A public member, so a caller can put another way of choosing the file in place of this dialog;
  // saveAs() relies on an empty name meaning cancelled.
  chooseSaveFile = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("另存为"), QString(), QStringLiteral("*.txt"));
  };

  refresh();
  reflectLogSwitch();
}

// Reads the switch back from the configuration, so exactly one of the two buttons is enabled: with
// logging on, just the disable button can be clicked.
void TfrmLog::reflectLogSwitch() {
  const bool on = ClientConfig().EnableSystemLog;
  m_btnEnableLog->setEnabled(!on);
  m_btnDisableLog->setEnabled(on);
}

void TfrmLog::enableLog() {
  // The setting changes in memory first and is then saved. The result of the save is dropped, so
  // the buttons follow the value in memory whether or not it was stored.
  EditClientConfig([](TClientConfig& config) { config.EnableSystemLog = true; });
  (void)SaveConfig();
  reflectLogSwitch();
}

void TfrmLog::disableLog() {
  EditClientConfig([](TClientConfig& config) { config.EnableSystemLog = false; });
  (void)SaveConfig();
  reflectLogSwitch();
}

void TfrmLog::refresh() {
  // Entries logged since the last call become visible here: with 12 rows shown and 15 entries in
  // the list, the count goes to 15.
  m_model->setRowCount(static_cast<int>(LogEntries().size()));
}

void TfrmLog::clearLog() {
  // Clearing covers the file of today, the list in memory and the rows on screen; leaving one out
  // would let the old entries turn up again there.
  QFile::remove(TodayLogFile());
  ClearLogList();
  m_model->setRowCount(0);
}

void TfrmLog::saveAs() {
  const QString chosen = chooseSaveFile ? chooseSaveFile() : QString();
  if (chosen.isEmpty()) {
    return;
  }
  const QString path = LogTextExport::withTxtExtension(chosen);
  // The rows the window shows, as it shows them.
  QList<TLogInfo> rows;
  for (int row = 0; row < m_model->rowCount(); ++row) {
    // The row count dates from the last refresh, so a row may have no entry any more; such a row
    // is skipped.
    if (const auto entry = LogEntries().at(row)) {
      rows.append(*entry);
    }
  }
  if (!AtomicFile::write(path, LogTextExport::text(rows))) {
    m_prompter.error(QStringLiteral("错误"), QStringLiteral("日志保存失败：") + path);
  }
}

void TfrmLog::sendLog() {
  m_btnsendlog->setEnabled(false);
  // The upload may take as long as the server's time-outs; it runs beside the window so
  // the window keeps painting, and the button stays disabled until it is done.
  bool sent = false;
  QEventLoop loop;
  std::unique_ptr<QThread> upload(QThread::create([&sent] { sent = UploadLog(); }));
  // Connected before the thread starts, so its end cannot be missed. The loop belongs to the UI
  // thread, so quit() arrives as a queued call and still ends the loop if the upload finishes
  // before exec().
  connect(upload.get(), &QThread::finished, &loop, &QEventLoop::quit);
  upload->start();
  // User input is held back while the loop runs, so the operator cannot close the dialog and this
  // function keeps its local variables, which the worker writes to.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // finished is emitted shortly before the thread has really ended. Waiting makes the worker's
  // write to sent visible here and lets the QThread be deleted, which must not happen to a running
  // thread.
  upload->wait();
  m_prompter.information(QStringLiteral("提示"), sent ? QStringLiteral("日志上传成功!") : QStringLiteral("日志上传失败!"));
  m_btnsendlog->setEnabled(true);
}
