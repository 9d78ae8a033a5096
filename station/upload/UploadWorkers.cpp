/*
 * Builds the three upload workers, passes work to their queues and shows the FTP worker's reports
 * on the progress panel. Print records, file records and FTP tasks have separate queues and ports,
 * and share the offline store. start() must run before the queues are worked off, and stop() ends
 * the workers in a fixed order.
 */
#include "upload/UploadWorkers.h"

#include "ClientConfig.h"
#include "FtpInfo.h"
#include "TOfflineData.h"
#include "MessagePort.h"
#include "TTransThread.h"
#include "TUploadFileRecord.h"
#include "TUploadPrint.h"
#include "UploadTask.h"

UploadWorkers::UploadWorkers(UploadOptions options, UploadProgressPanel panel, MessagePort* printPort,
                             MessagePort* ftpPort, MessagePort* recordPort, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_panel(std::move(panel)), m_printPort(printPort),
      m_ftpPort(ftpPort), m_recordPort(recordPort) {
  // The workers send through these ports until they have stopped, and they stop in this
  // object's destructor: the ports must outlive it, not die first among the window's children.
  for (MessagePort* port : {printPort, ftpPort, recordPort}) {
    if (port != nullptr) {
      port->setParent(this);
    }
  }
  // The workers get a plain pointer. The shared pointer in m_options keeps the store alive for
  // them, as that member is declared before the workers and so destroyed after them.
  TOfflineData* offline = m_options.offline.get();

  TUploadPrint::Dependencies print;
  print.target = printPort;
  print.offline = offline;
  print.beforeRecord = m_options.beforeRecord;
  m_printRecords = std::make_unique<TUploadPrint>(std::move(print));

  TUploadFileRecord::Dependencies records;
  records.target = recordPort;
  records.offline = offline;
  records.beforeRecord = m_options.beforeRecord;
  m_uploadRecords = std::make_unique<TUploadFileRecord>(std::move(records));

  // The server settings are read once, here, whereas InstallUpload sets the transfer mode again
  // whenever the settings close.
  const TFtpInfo& ftp = FtpInfo();
  TTransThread::Dependencies transfers;
  transfers.target = ftpPort;
  transfers.offline = offline;
  transfers.server = {ftp.host, ftp.port, ftp.user, ftp.password};
  transfers.mode = ClientConfig().FTPTransmittalMode;
  transfers.beforeTask = m_options.beforeTask;
  transfers.clientBPort = m_options.clientBPort;
  m_transfers = std::make_unique<TTransThread>(std::move(transfers));
}

// The window's end sequence has normally called stop() already, so stopping each worker has to
// bear being repeated.
UploadWorkers::~UploadWorkers() { stop(); }

void UploadWorkers::start() {
  m_transfers->start();
  m_printRecords->start();
  m_uploadRecords->start();
}

void UploadWorkers::stop() {
  m_transfers->stop(m_ftpPort);
  m_printRecords->stop(m_printPort);
  m_uploadRecords->stop(m_recordPort);
}

void UploadWorkers::addOnline(const QString& record) { m_printRecords->Add(record, true); }

// Does nothing without an offline store, and holdsOffline() then answers false for each record.
void UploadWorkers::addOffline(const QString& record) {
  // Saved at once: nothing else writes the store before its next add. A save skipped while
  // the offline tool holds data.xml keeps the record for the next save.
  if (m_options.offline != nullptr) {
    (void)m_options.offline->AddPrintRecord(record, true, true);
  }
}

bool UploadWorkers::holdsOffline(const QString& record) const {
  return m_options.offline != nullptr && m_options.offline->HoldsPrintRecord(record);
}

void UploadWorkers::queueUploadRecord(const QString& record, const QString& localFolder) {
  m_uploadRecords->Add(record, localFolder, true);
}

void UploadWorkers::queueUpload(const UploadTask& task) {
  m_transfers->AddTransTask(task, true);
  // Read after the add, so that the new task can count towards the maximum.
  m_panel.setOverallMaximum(m_transfers->Count());
}

int UploadWorkers::ftpQueueLength() const { return m_transfers->Count(); }

void UploadWorkers::onFtpTask(qint64 wParam, const MessagePayload& payload) {
  const UploadTask* task = payload.record<const UploadTask>();
  // A report that carries no UploadTask is ignored.
  if (task == nullptr) {
    return;
  }
  // 0 updates the line of the current file, with State 4 passed on as a flag; 1 moves the overall
  // bar on. Other values change nothing.
  if (wParam == 0) {
    m_panel.showTask(task->FileName, task->Progress, task->State == 4);
  } else if (wParam == 1) {
    m_panel.advanceOverall();
  }
}

void UploadWorkers::onFtpIdle() { m_panel.reset(); }
