/*
 * Shows and steers one upload run: the upload button loads the data file and logs in, the login
 * reply starts the workers, and their messages arrive in onMessage(), which updates the display
 * and the finished counts. After each of these reports checkCompletion() compares the counts of
 * photos, print records and upload records with the loaded lists and announces the end once.
 * m_loginDone separates the login phase from the working phase: before it is set no completion is
 * possible, afterwards further login replies are ignored. The session is created when a data file
 * is found, so m_session can be null until then.
 */
#include "TfrmKestrum.h"

#include "KestrumTexts.h"
#include "MessagePort.h"
#include "NameTables.h"
#include "OperationLog.h"
#include "ServiceReply.h"
#include "TDataTrans.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These are column positions in lvTask and must stay in step with KestrumText::kColumns.
enum Column { FileNumber = 0, Progress = 1, StateName = 2, StateNumber = 3 };

QColor rowColour(int state) {
  switch (state) {
  // 11794304 is 0xB3F780 with blue in the high byte; read from the low byte up it gives red 80,
  // green F7, blue B3.
  case 1: return QColor(0x80, 0xF7, 0xB3); // BGR 11794304
  case 2: return Qt::red;
  case 4: return Qt::blue;
  default: return Qt::black;
  }
}

QString stateName(int state) {
  // The range test comes before the index, so a state without a table entry gives an empty cell
  // instead of reading past the table.
  return state >= 0 && state < static_cast<int>(UploadStateNames.size()) ? UploadStateNames[static_cast<size_t>(state)]
                                                                          : QString();
}

// The reply's "result", or the text itself when it is not a JSON reply.
QString resultText(const QString& reply) {
  const auto json = ParseServiceReply(reply);
  return json ? JsonText(json->value(QStringLiteral("result"))) : reply;
}

} // namespace

TfrmKestrum::TfrmKestrum(Options options, QWidget* parent) : QWidget(parent), m_options(std::move(options)) {
  // A reference into m_options, so the defaults set below stay in place for later calls. A caller
  // can supply its own functions and so run the window without modal dialogs.
  Prompts& prompts = m_options.prompts;
  if (!prompts.information) {
    prompts.information = [this](const QString& caption, const QString& text) {
      QMessageBox::information(this, caption, text);
    };
  }
  if (!prompts.warning) {
    prompts.warning = [this](const QString& caption, const QString& text) { QMessageBox::warning(this, caption, text); };
  }
  if (!prompts.question) {
    prompts.question = [this](const QString& caption, const QString& text) {
      // Closing the box without choosing counts as No, because the answer is compared with Yes.
      return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
  }
  buildUi();
}

TfrmKestrum::~TfrmKestrum() {
  // The workers are stopped before waiting for outstanding requests. The ports are children of
  // this widget and are deleted by the base class after the members, so they are still alive when
  // the session's own destructor stops the workers again.
  if (m_session) {
    m_session->stopAll();
  }
  (void)TDataTrans::WaitForIdle(15000);
}

void TfrmKestrum::buildUi() {
  setObjectName(QStringLiteral("TfrmKestrum"));
  setWindowTitle(KestrumText::kTitle);
  setFixedSize(370, 568);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);

  grpFTPTransmittalMode = new QGroupBox(KestrumText::kMode, this);
  grpFTPTransmittalMode->setObjectName(QStringLiteral("grpFTPTransmittalMode"));
  auto* modes = new QHBoxLayout(grpFTPTransmittalMode);
  m_indy = new QRadioButton(QStringLiteral("Indy"), grpFTPTransmittalMode);
  m_ics = new QRadioButton(QStringLiteral("ICS"), grpFTPTransmittalMode);
  m_indy->setObjectName(QStringLiteral("rbIndy"));
  m_ics->setObjectName(QStringLiteral("rbICS"));
  m_indy->setChecked(true);
  m_modes = new QButtonGroup(this);
  // The button ids double as client modes: 0 and 1 are the numbers that clientMode() returns and
  // the session expects.
  m_modes->addButton(m_indy, 0);
  m_modes->addButton(m_ics, 1);
  modes->addWidget(m_indy);
  modes->addWidget(m_ics);
  layout->addWidget(grpFTPTransmittalMode);
  connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) {
    // Outside a run the click needs no action, since the checked button is read through
    // clientMode() when the workers start.
    if (m_session && m_session->runState() == KestrumSession::Running) {
      m_session->setClientMode(id);
    }
  });

  auto* progress = new QWidget(this);
  progress->setObjectName(QStringLiteral("pnlProgress"));
  auto* bars = new QVBoxLayout(progress);
  bars->setContentsMargins(0, 0, 0, 0);
  bars->addWidget(new QLabel(KestrumText::kOverall, progress));
  pbFTPTrans = new QProgressBar(progress);
  pbFTPTrans->setObjectName(QStringLiteral("pbFTPTrans"));
  pbFTPTrans->setRange(0, 100); // a run sets the number of photos
  pbFTPTrans->setValue(0);
  bars->addWidget(pbFTPTrans);
  auto* current = new QHBoxLayout;
  current->addWidget(new QLabel(KestrumText::kCurrentFile, progress));
  lblUpload = new QLabel(progress);
  lblUpload->setObjectName(QStringLiteral("lblUpload"));
  current->addWidget(lblUpload, 1);
  bars->addLayout(current);
  pbFile = new QProgressBar(progress);
  pbFile->setObjectName(QStringLiteral("pbFile"));
  pbFile->setRange(0, 100);
  pbFile->setValue(0);
  bars->addWidget(pbFile);
  layout->addWidget(progress);

  lvTask = new QTreeWidget(this);
  lvTask->setObjectName(QStringLiteral("lvTask"));
  lvTask->setHeaderLabels(KestrumText::kColumns);
  lvTask->setRootIsDecorated(false);
  lvTask->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvTask->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvTask->setColumnWidth(FileNumber, 160);
  lvTask->setColumnWidth(Progress, 100);
  lvTask->setColumnWidth(StateName, 100);
  // The raw state number is kept in a column too narrow to read, next to the column with its name.
  lvTask->setColumnWidth(StateNumber, 1);
  lvTask->headerItem()->setTextAlignment(Progress, Qt::AlignCenter);
  lvTask->headerItem()->setTextAlignment(StateName, Qt::AlignCenter);
  layout->addWidget(lvTask, 1);

  auto* buttons = new QHBoxLayout;
  btnUpload = new QPushButton(KestrumText::kUpload, this);
  btnUpload->setObjectName(QStringLiteral("btnUpload"));
  btnExit = new QPushButton(KestrumText::kExit, this);
  btnExit->setObjectName(QStringLiteral("btnExit"));
  buttons->addWidget(btnUpload);
  buttons->addWidget(btnExit);
  layout->addLayout(buttons);
  connect(btnUpload, &QPushButton::clicked, this, &TfrmKestrum::btnUploadClick);
  // Goes through close(), so the button meets the same quit question in closeEvent() as the
  // window's own close control.
  connect(btnExit, &QPushButton::clicked, this, &QWidget::close);

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("stsbrState"));
  status->setSizeGripEnabled(false);
  m_statusMain = new QLabel(status);
  m_statusMain->setObjectName(QStringLiteral("stsbrStatePanel0"));
  m_statusMain->setFixedWidth(250);
  m_statusSide = new QLabel(status);
  m_statusSide->setObjectName(QStringLiteral("stsbrStatePanel1"));
  m_statusSide->setFixedWidth(100);
  status->addWidget(m_statusMain);
  status->addWidget(m_statusSide);
  layout->addWidget(status);
}

QString TfrmKestrum::statusText() const { return m_statusMain->text(); }

// The status text is changed through here alone, so onStatus sees each change in order.
void TfrmKestrum::setStatus(const QString& text) {
  m_statusMain->setText(text);
  if (m_options.onStatus) {
    m_options.onStatus(text);
  }
}

// checkedId() is -1 when no button is checked, which also gives mode 0.
int TfrmKestrum::clientMode() const { return m_modes->checkedId() == 1 ? 1 : 0; }

// Leaves m_session null when there is no data file, so that the next click on the upload button
// tries again.
void TfrmKestrum::startUp() {
  auto session = std::make_unique<KestrumSession>(m_options.session, [this] {
    // Each call makes a new port with this widget as parent, which deletes it; the session holds
    // plain pointers and does not own them.
    return new MessagePort(
        [this](WindowMessage message, qint64 wParam, const MessagePayload& payload) { onMessage(message, wParam, payload); },
        this);
  });
  if (!session->dataFileExists()) {
    m_options.prompts.information(KestrumText::kHint, KestrumText::kNoDataFile);
    return;
  }
  m_session = std::move(session);
}

void TfrmKestrum::btnUploadClick() {
  if (!m_session) {
    startUp(); // data.xml may have been put beside the tool since it started
    if (!m_session) {
      return;
    }
  }
  // Tested again because the file can have vanished since the session was made.
  if (!m_session->dataFileExists()) {
    m_options.prompts.information(KestrumText::kHint, KestrumText::kNoDataFile);
    return;
  }
  if (m_session->runState() == KestrumSession::Running) {
    return;
  }
  // Stopping comes before load(): it ends the workers of an earlier run and releases the file
  // through the old store, which load() then replaces.
  m_session->stopAll();
  (void)m_session->load();
  TOfflineData& store = m_session->store();
  // A file that could not be read and leaves the account empty ends here too, before the button is
  // disabled, so the operator can correct the file and click again.
  if (store.mid().isEmpty() || store.pwd().isEmpty()) {
    m_options.prompts.warning(KestrumText::kError, KestrumText::kNoAccount);
    return;
  }
  btnUpload->setEnabled(false);
  // With 5 loaded and 2 refused tasks the count starts at 2 and checkCompletion() waits for 7,
  // that is, for the 5 that are really sent.
  m_photos = store.refusedTaskCount(); // refused paths count as finished: they are never sent
  m_prints = 0;
  m_uploads = 0;
  // Both flags must be cleared before the login: a leftover m_loginDone would make onLoginReply()
  // drop the new reply, and a leftover m_finishedReported would suppress runFinished.
  m_loginDone = false;
  m_finishedReported = false;
  setStatus(KestrumText::kLoading);
  pbFTPTrans->setRange(0, static_cast<int>(store.loadedTasks().size()));
  pbFTPTrans->setValue(0);
  m_statusSide->clear();
  m_session->login();
}

void TfrmKestrum::onMessage(WindowMessage message, qint64 wParam, const MessagePayload& payload) {
  if (!m_session) {
    return;
  }
  switch (message) {
  case WindowMessage::WM_HTTP_REPLY:
    onLoginReply(wParam, payload.text());
    break;
  case WindowMessage::WM_OFFLINE_STAGE:
    onStage(payload.number());
    break;
  case WindowMessage::WM_FTP_TASK:
    // The pointer is null when the payload holds no upload task, and the message is then dropped.
    if (const UploadTask* task = payload.record<const UploadTask>()) {
      onFtpTask(wParam, *task);
    }
    break;
  case WindowMessage::WM_NET_ERROR:
    // A network failure changes the text and nothing else; neither the counts nor the run state
    // move.
    setStatus(KestrumText::kNetError);
    checkCompletion();
    break;
  case WindowMessage::WM_UPLOAD_RECORD_SENT:
    // The item leaves the data file before it is counted, so completion is not announced while the
    // last record is still listed there.
    m_session->removeUploadRecord(payload.text());
    ++m_uploads;
    setStatus(KestrumText::kUploadRecords);
    checkCompletion();
    break;
  case WindowMessage::WM_PRINT_RECORD_SENT:
    m_session->removePrintRecord(payload.text());
    ++m_prints;
    setStatus(KestrumText::kPrintRecords);
    checkCompletion();
    break;
  case WindowMessage::WM_FTP_IDLE:
    // The stop is deferred because this code still runs inside the worker's report. An idle queue
    // does not end the run by itself; the counts decide.
    m_session->endWorkerLater(KestrumSession::Worker::Transfers);
    checkCompletion();
    break;
  case WindowMessage::WM_UPLOAD_RECORDS_IDLE:
    m_session->endWorkerLater(KestrumSession::Worker::UploadRecords);
    checkCompletion();
    break;
  case WindowMessage::WM_PRINT_RECORDS_IDLE:
    m_session->endWorkerLater(KestrumSession::Worker::PrintRecords);
    checkCompletion();
    break;
  default:
    break;
  }
}

void TfrmKestrum::onStage(qint64 stage) {
  // Stage 4 lies beyond the four texts, so the status line keeps what it showed.
  if (stage >= 0 && stage < KestrumText::kStages.size()) {
    setStatus(KestrumText::kStages[static_cast<int>(stage)]);
  }
}

void TfrmKestrum::onLoginReply(qint64 wParam, const QString& text) {
  // Once a login has been accepted, later replies must not start a second set of workers.
  if (m_loginDone) {
    return;
  }
  // The request itself failed: the button is enabled again so the operator can retry, and leaving
  // Running releases the data file.
  if (wParam == 0) {
    m_session->setRunState(KestrumSession::Idle);
    btnUpload->setEnabled(true);
    setStatus(KestrumText::kLoginFailed);
    m_options.prompts.information(KestrumText::kLoginFailedCaption, resultText(text));
    Q_EMIT loginFailed();
    return;
  }
  const auto reply = ParseServiceReply(text);
  // A reply without a code is no acceptance.
  const qint64 code = reply && reply->contains(QStringLiteral("code")) ? JsonInteger(reply->value(QStringLiteral("code"))) : -1;
  // Code 0 is the one accepted answer. A reply that is not JSON or has no code counts as -1 and
  // takes the refusal branch.
  if (code != 0) {
    // Refused: the button stays disabled until the tool is started again.
    m_session->setRunState(KestrumSession::Idle);
    setStatus(resultText(text));
    Q_EMIT loginFailed();
    return;
  }
  // Set before the checkCompletion() call below, which would otherwise return without looking at
  // the counts.
  m_loginDone = true;
  setStatus(KestrumText::kLoggedIn);
  m_session->startWorkers(clientMode());
  fillTaskList();
  // Needed for a data file with nothing to send: with three empty lists the counts 0, 0 and 0
  // already suffice and the run ends here.
  checkCompletion();
}

void TfrmKestrum::fillTaskList() {
  lvTask->clear();
  for (const UploadTask& task : m_session->store().loadedTasks()) {
    // Tasks marked to be skipped get no row.
    if (task.Skip != 0) {
      continue;
    }
    auto* row = new QTreeWidgetItem(lvTask);
    row->setText(FileNumber, QFileInfo(task.FileName).completeBaseName());
    // The visible text lacks the extension ("a.b.jpg" shows as "a.b"), so the full name is stored
    // beside it as the key that updateRow() searches for.
    row->setData(FileNumber, Qt::UserRole, task.FileName);
    row->setTextAlignment(Progress, Qt::AlignCenter);
    row->setTextAlignment(StateName, Qt::AlignCenter);
    updateRow(task);
  }
}

// Finds the row by the stored full file name and stops at the first match. A task without a row,
// such as a skipped one, changes nothing.
void TfrmKestrum::updateRow(const UploadTask& task) {
  for (int i = 0; i < lvTask->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lvTask->topLevelItem(i);
    if (row->data(FileNumber, Qt::UserRole).toString() != task.FileName) {
      continue;
    }
    row->setText(Progress, QString::number(task.Progress) + u'%');
    row->setText(StateName, stateName(task.State));
    row->setText(StateNumber, QString::number(task.State));
    for (int column = 0; column < lvTask->columnCount(); ++column) {
      row->setForeground(column, rowColour(task.State));
    }
    return;
  }
}

void TfrmKestrum::onFtpTask(qint64 wParam, const UploadTask& task) {
  if (wParam == 0) {
    setStatus(KestrumText::kUploadingFile);
    // State 4 means done and clears the label. Otherwise the percentage is padded to two digits: 7
    // shows as 07% and 42 as 42%.
    lblUpload->setText(task.State == 4 ? QString()
                                       : QStringLiteral(" %1   上传进度 : %2%")
                                             .arg(task.FileName)
                                             .arg(task.Progress, 2, 10, QLatin1Char('0')));
    // Clamped because QProgressBar ignores a value outside its range, which would leave the old
    // position on display.
    pbFile->setValue(qBound(0, static_cast<int>(task.Progress), 100));
  } else if (wParam == 1) {
    // Taken out of the data file first, then counted in m_photos for the completion test and in
    // the bar for the display.
    m_session->removeFileTransfer(task.FileName);
    ++m_photos;
    pbFTPTrans->setValue(pbFTPTrans->value() + 1);
    // With 3 photos the third report lifts the bar from 2 to its maximum of 3, and it returns to
    // 0. The final text and runFinished still wait for the record counts in checkCompletion().
    if (pbFTPTrans->value() >= pbFTPTrans->maximum()) {
      pbFTPTrans->setValue(0);
      setStatus(KestrumText::kFilesDone);
      m_session->setRunState(KestrumSession::Finished);
    }
  }
  updateRow(task);
  checkCompletion();
}

void TfrmKestrum::checkCompletion() {
  if (!m_loginDone) {
    return;
  }
  TOfflineData& store = m_session->store();
  // Refused tasks are added to the target because m_photos already started with them; leaving them
  // out on one side would end the run too early or never.
  const int photos = static_cast<int>(store.loadedTasks().size()) + store.refusedTaskCount();
  if (m_photos >= photos && m_prints >= store.loadedPrintRecords().size() &&
      m_uploads >= store.loadedUploadRecords().size()) {
    m_session->setRunState(KestrumSession::Finished);
    btnUpload->setEnabled(false);
    // Several reports can arrive after the last item, for instance the idle messages, and each
    // comes through here; the flag keeps the final text and the signal to one per run.
    if (!m_finishedReported) {
      m_finishedReported = true;
      setStatus(KestrumText::kAllDone);
      Q_EMIT runFinished();
    }
  }
}

void TfrmKestrum::closeEvent(QCloseEvent* event) {
  // The tests run left to right, so the question appears just for a loaded data file whose run has
  // not finished. Answering No cancels the close and leaves the workers running.
  if (m_session && m_session->loaded() && m_session->runState() != KestrumSession::Finished &&
      !m_options.prompts.question(KestrumText::kHint, KestrumText::kQuitQuestion)) {
    event->ignore();
    return;
  }
  if (m_session) {
    // The workers are stopped before the log is saved, so what they log while ending can still be
    // included.
    m_session->stopAll();
  }
  SaveLog();
  event->accept();
}
