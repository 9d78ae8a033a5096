/*
 * Drives one offline upload run from a data file: login() marks the run active and posts the
 * stored account, startWorkers() fills and starts three queues, the remove methods take finished
 * items out of the file, and stopAll() ends the workers. load() has to come first, because the run
 * state, the login, the queues and the removals all work on m_store. Progress reaches the window
 * through ports: one for the stages, made in the constructor, and a new one for each login and
 * each worker.
 */
#include "KestrumSession.h"

#include "MessagePort.h"
#include "TDataTrans.h"
#include "TTransThread.h"
#include "TUploadFileRecord.h"
#include "TUploadPrint.h"
#include "UserInfo.h"

#include <QFileInfo>
#include <QTimer>

KestrumSession::KestrumSession(Options options, std::function<MessagePort*()> ports)
    : m_options(std::move(options)), m_ports(std::move(ports)) {
  // Filled in once here, so login() and the workers can pass the function on without testing
  // whether it is empty.
  if (!m_options.settings) {
    m_options.settings = [] { return ServiceSettings(); };
  }
  m_stagePort = m_ports();
}

KestrumSession::~KestrumSession() { stopAll(); }

QString KestrumSession::dataFile() const {
  return QFileInfo(m_options.folder + u'/' + QLatin1String(TOfflineData::kDataFile)).absoluteFilePath();
}

bool KestrumSession::dataFileExists() const { return QFileInfo(dataFile()).isFile(); }

// Each call replaces the store, so a reference taken from store() before it dangles afterwards. A
// failed read still leaves a store object behind; loaded() tells the two cases apart.
bool KestrumSession::load() {
  TOfflineData::Options options;
  options.storeFolder = QFileInfo(dataFile()).absolutePath();
  options.programFolder = options.storeFolder;
  m_store = std::make_unique<TOfflineData>(TFtpInfo{}, QString(), QString(), options);
  m_loaded = m_store->Load(dataFile(), true);
  return m_loaded;
}

// The hold on the file follows the state: entering Running takes it, entering Idle or Finished
// gives it up. Needs a store, so load() must have run.
void KestrumSession::setRunState(RunState state) {
  m_state = state;
  if (state == Running) {
    m_store->holdFile();
  } else {
    m_store->releaseFile();
  }
}

void KestrumSession::stage(int number) {
  m_stagePort->send(WindowMessage::WM_OFFLINE_STAGE, 0, MessagePayload::fromNumber(number));
}

void KestrumSession::login() {
  setRunState(Running);
  stage(0);
  const QString mid = m_store->mid();
  const QString pwd = m_store->pwd();
  // The workers' re-login posts the account of the process: the one recorded in data.xml,
  // kept in memory only.
  EditUserInfo([&](TUserInfo& account) {
    account.mid = mid;
    account.Password = pwd;
  });
  TDataTrans::Options request;
  request.settings = m_options.settings;
  TDataTrans::Start(m_ports(), RequestKind::Login, QStringLiteral("mid=%1&pass=%2").arg(mid, pwd), request);
}

// Each queue is filled before its start(), so a worker begins with its whole backlog. The record
// queues start before the photo transfers.
void KestrumSession::startWorkers(int clientMode) {
  RecordWorkerContext context;
  context.isOffline = [] { return false; };
  context.settings = m_options.settings;

  stage(1);
  m_recordPort = m_ports();
  m_uploadRecords = std::make_unique<TUploadFileRecord>(
      TUploadFileRecord::Dependencies{m_recordPort, nullptr, context, m_options.beforeRecord});
  const QStringList uploads = m_store->loadedUploadRecords();
  // Walks backwards: items 1, 2, 3 are added as 3, 2, 1. The print records and photos below follow
  // the same order.
  for (auto it = uploads.crbegin(); it != uploads.crend(); ++it) {
    m_uploadRecords->Add(*it, QString(), false);
  }
  m_uploadRecords->start();

  stage(2);
  m_printPort = m_ports();
  m_printRecords =
      std::make_unique<TUploadPrint>(TUploadPrint::Dependencies{m_printPort, nullptr, context, m_options.beforeRecord});
  const QStringList prints = m_store->loadedPrintRecords();
  for (auto it = prints.crbegin(); it != prints.crend(); ++it) {
    m_printRecords->Add(*it, false);
  }
  m_printRecords->start();

  stage(3);
  m_ftpPort = m_ports();
  const TFtpInfo ftp = m_store->ftp();
  TTransThread::Dependencies transfers;
  transfers.target = m_ftpPort;
  transfers.server = {ftp.host, ftp.port, ftp.user, ftp.password};
  // Mode 1 selects ClientB; any other number falls back to ClientA.
  transfers.mode = clientMode == 1 ? TTransThread::ClientB : TTransThread::ClientA;
  transfers.isOffline = [] { return false; };
  transfers.beforeTask = m_options.beforeTask;
  transfers.clientBPort = m_options.clientBPort;
  m_transfers = std::make_unique<TTransThread>(std::move(transfers));
  const QList<UploadTask> tasks = m_store->loadedTasks();
  for (auto it = tasks.crbegin(); it != tasks.crend(); ++it) {
    m_transfers->AddTransTask(*it, false);
  }
  m_transfers->start();
  stage(4);
}

void KestrumSession::setClientMode(int clientMode) {
  if (m_transfers) {
    m_transfers->setClient(clientMode);
  }
}

int KestrumSession::transferClient() const { return m_transfers ? m_transfers->currentClient() : -1; }

void KestrumSession::endWorkerLater(Worker worker) {
  // With m_stagePort as context, the callback runs in that port's thread and is dropped if the
  // port is destroyed first.
  QTimer::singleShot(0, m_stagePort, [this, worker] {
    switch (worker) {
    case Worker::UploadRecords:
      if (m_uploadRecords) {
        m_uploadRecords->stop(m_recordPort);
      }
      break;
    case Worker::PrintRecords:
      if (m_printRecords) {
        m_printRecords->stop(m_printPort);
      }
      break;
    case Worker::Transfers:
      if (m_transfers) {
        m_transfers->stop(m_ftpPort);
      }
      break;
    }
  });
}

// Can be called at any point: workers not yet made and a store not yet loaded are skipped. It
// leaves m_state as it is, and the stopped worker objects stay allocated until the next
// startWorkers() replaces them.
void KestrumSession::stopAll() {
  if (m_transfers) {
    m_transfers->stop(m_ftpPort);
  }
  if (m_printRecords) {
    m_printRecords->stop(m_printPort);
  }
  if (m_uploadRecords) {
    m_uploadRecords->stop(m_recordPort);
  }
  if (m_store) {
    m_store->releaseFile();
  }
}

void KestrumSession::save() { (void)m_store->Save(dataFile(), false, false); }

void KestrumSession::removeFileTransfer(const QString& fileName) {
  // The file is rewritten after each successful removal, so a later load does not bring the
  // finished item back; a name that is not found writes nothing.
  if (m_store->RemoveFileTransfer(fileName)) {
    save();
  }
}

void KestrumSession::removeUploadRecord(const QString& fileNo) {
  if (m_store->RemoveUploadRecord(fileNo)) {
    save();
  }
}

void KestrumSession::removePrintRecord(const QString& record) {
  if (m_store->RemovePrintRecord(record)) {
    save();
  }
}
