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
  QList<PhotoRecord> photos = m_journal.photos();
  if (!photos.isEmpty() && m_targets.window != nullptr) {
    stage(0);
    for (qsizetype i = 0; i < photos.size(); ++i) {
      m_targets.window->send(WindowMessage::WM_RECOVER_ITEM, i, MessagePayload::fromRecord(photos[i]));
    }
  }
  // send() returns once the window took the photo, so they are all in its list now.
  m_journal.photosRestored();
  const QList<UploadTask> tasks = m_journal.transferTasks(m_targets.frameFolder);
  if (!tasks.isEmpty() && m_targets.addTransferTask) {
    stage(1);
    for (const UploadTask& task : tasks) {
      m_targets.addTransferTask(task);
    }
  }
  auto jobs = m_journal.printJobs();
  if (!jobs.empty() && m_targets.addPrintJob) {
    stage(2);
    for (auto& job : jobs) {
      m_targets.addPrintJob(std::move(job));
    }
  }
  const QStringList printRecords = m_journal.printRecords();
  if (!printRecords.isEmpty() && m_targets.addPrintRecord) {
    stage(3);
    for (const QString& record : printRecords) {
      m_targets.addPrintRecord(record);
    }
  }
  const auto uploadRecords = m_journal.uploadRecords();
  if (!uploadRecords.isEmpty() && m_targets.addUploadRecord) {
    stage(4);
    for (const auto& record : uploadRecords) {
      m_targets.addUploadRecord(record.text, record.localPath);
    }
  }
  stage(5);
}
