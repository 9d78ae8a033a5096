#include "TRecoverDate.h"

#include "MessageTarget.h"
#include "PrintTask.h"
#include "TRealTimeData.h"

TRecoverDate::TRecoverDate(TRealTimeData& journal, Targets targets)
    : m_journal(journal), m_targets(std::move(targets)) {}

void TRecoverDate::stage(int number) {
  if (m_targets.window != nullptr) {
    m_targets.window->send(WindowMessage::WM_RECOVER_STAGE, 0, MessagePayload::fromNumber(number));
  }
}

void TRecoverDate::run() {
  // The journal as read at start: work queued since then (a photo imported while recovery
  // waited for the login) is in the queues already and would be done twice.
  TRealTimeData::RecoveryItems items = m_journal.itemsAtLoad(m_targets.frameFolder);
  QList<PhotoRecord>& photos = items.photos;
  if (!photos.isEmpty() && m_targets.window != nullptr) {
    stage(0);
    for (qsizetype i = 0; i < photos.size(); ++i) {
      m_targets.window->send(WindowMessage::WM_RECOVER_ITEM, i, MessagePayload::fromRecord(photos[i]));
    }
  }
  // send() returns once the window took the photo, so they are all in its list now.
  m_journal.photosRestored();
  const QList<UploadTask>& tasks = items.transferTasks;
  if (!tasks.isEmpty() && m_targets.addTransferTask) {
    stage(1);
    for (const UploadTask& task : tasks) {
      m_targets.addTransferTask(task);
    }
  }
  auto& jobs = items.printJobs;
  if (!jobs.empty() && m_targets.addPrintJob) {
    stage(2);
    for (auto& job : jobs) {
      m_targets.addPrintJob(std::move(job));
    }
  }
  const QStringList& printRecords = items.printRecords;
  if (!printRecords.isEmpty() && m_targets.addPrintRecord) {
    stage(3);
    for (const QString& record : printRecords) {
      m_targets.addPrintRecord(record);
    }
  }
  const auto& uploadRecords = items.uploadRecords;
  if (!uploadRecords.isEmpty() && m_targets.addUploadRecord) {
    stage(4);
    for (const auto& record : uploadRecords) {
      m_targets.addUploadRecord(record.text, record.localPath);
    }
  }
  stage(5);
}
