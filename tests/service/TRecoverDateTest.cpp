/*
 * Exercises the step that hands journaled work back to the program after a restart. The fixture
 * writes entries into one journal, saves it and loads the same file into a second journal object,
 * which stands for the restarted program. A recovery run on that second object then sends window
 * messages and calls the callbacks in a targets structure, and the tests read what these
 * collected. The order matters: entries must be journaled before the restart to count as recovered
 * work.
 */
#include "PrintTask.h"
#include "RecordingMessageTarget.h"
#include "TRealTimeData.h"
#include "TRecoverDate.h"

#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

class TRecoverDateTest : public ::testing::Test {
protected:
  void SetUp() override { m_journal.load(); }

  // The window keeps its messages for the whole test, so a second run's stage numbers are appended
  // to those of the first.
  QList<qint64> stages() const {
    QList<qint64> numbers;
    for (const auto& entry : m_window.entriesOf(WindowMessage::WM_RECOVER_STAGE)) {
      numbers.append(entry.number);
    }
    return numbers;
  }

  // Each callback keeps just enough of its argument to identify it. They capture the fixture
  // itself, so a returned structure must not outlive the test.
  TRecoverDate::Targets targets() {
    TRecoverDate::Targets targets;
    targets.window = &m_window;
    targets.addTransferTask = [this](const UploadTask& task) { m_tasks.append(task.FileName); };
    targets.addPrintJob = [this](std::unique_ptr<PrintTask> job) { m_jobs.append(job->PhotoPath); };
    targets.addPrintRecord = [this](const QString& record) { m_printRecords.append(record); };
    targets.addUploadRecord = [this](const QString& record, const QString& folder) {
      m_uploadRecords.append(record + QStringLiteral(" -> ") + folder);
    };
    return targets;
  }

  // The journal as the next start reads it after a crash.
  TRealTimeData& restarted() {
    // Saving first matters because the new object sees only the file. The returned reference lasts
    // until the next call, which replaces the object behind it.
    m_journal.save();
    m_restarted = std::make_unique<TRealTimeData>(m_journal.path(), m_dir.path() + u'/');
    m_restarted->load();
    return *m_restarted;
  }

  // The folder is declared before the journal because members are built in declaration order and
  // the journal's initializer takes its path from it.
  QTemporaryDir m_dir;
  std::unique_ptr<TRealTimeData> m_restarted;
  TRealTimeData m_journal{m_dir.filePath(QStringLiteral("RealTime.xml")), m_dir.path() + u'/'};
  RecordingMessageTarget m_window;
  QStringList m_tasks, m_jobs, m_printRecords, m_uploadRecords;
};

TEST_F(TRecoverDateTest, PutsEveryListBackInOrderWithItsStages) {
  PhotoRecord photo;
  for (const QString& name : {QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")}) {
    photo.FileName = name;
    m_journal.journalPhoto(photo, false);
  }
  UploadTask task;
  task.FileName = QStringLiteral("a.jpg");
  task.LocalFile = m_dir.filePath(QStringLiteral("Photo/a.jpg"));
  m_journal.journalTransferTask(task, false);
  PrintTask job;
  job.PhotoPath = QStringLiteral("/p/b.jpg");
  m_journal.journalPrintJob(job, false);
  m_journal.journalPrintRecord(QStringLiteral("mid=m&fileno=b"), false);
  m_journal.journalUploadRecord(QStringLiteral("fileno=a&pflag=0&LocalPath=/p/"), false);
  QStringList restored;
  // Photos come back as window messages, not through a callback, so the name is taken from the
  // payload while the message is being sent.
  m_window.onSend = [&restored](WindowMessage message, qint64 index, const MessagePayload& payload) {
    if (message == WindowMessage::WM_RECOVER_ITEM) {
      restored.append(QString::number(index) + u' ' + payload.record<PhotoRecord>()->FileName);
    }
  };

  TRealTimeData& journal = restarted();
  TRecoverDate(journal, targets()).run();

  // Stages 0 to 4 cover the five lists filled above and 5 marks the end.
  EXPECT_EQ(stages(), (QList<qint64>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(restored, (QStringList{QStringLiteral("0 /p/a.jpg"), QStringLiteral("1 /p/b.jpg")}));
  EXPECT_EQ(m_tasks, QStringList{QStringLiteral("a.jpg")});
  EXPECT_EQ(m_jobs, QStringList{QStringLiteral("/p/b.jpg")});
  EXPECT_EQ(m_printRecords, QStringList{QStringLiteral("mid=m&fileno=b")});
  // The LocalPath part is cut out of the record and arrives separately as the folder.
  EXPECT_EQ(m_uploadRecords, QStringList{QStringLiteral("fileno=a&pflag=0 -> /p/")});
  // The items stay journaled until the workers report them done.
  EXPECT_EQ(journal.transferTaskCount() + journal.printJobCount() + journal.printRecordCount() +
                journal.uploadRecordCount(),
            4);
}

TEST_F(TRecoverDateTest, WorkQueuedAfterTheStartIsNotPutBackASecondTime) {
  m_journal.journalPrintRecord(QStringLiteral("mid=m&fileno=old"), false);
  TRealTimeData& journal = restarted();
  // While recovery waits for the login, a new photo's record is queued and journaled.
  journal.journalPrintRecord(QStringLiteral("mid=m&fileno=new"), true);
  PrintTask job;
  job.PhotoPath = QStringLiteral("/p/new.jpg");
  journal.journalPrintJob(job, true);

  TRecoverDate(journal, targets()).run();

  // Only what the restarted journal read from the file is handed back. Entries added to it
  // afterwards are already queued, and repeating them would send them twice.
  EXPECT_EQ(m_printRecords, QStringList{QStringLiteral("mid=m&fileno=old")});
  EXPECT_TRUE(m_jobs.isEmpty());
  EXPECT_EQ(journal.printRecordCount(), 2) << "both stay journaled until sent";
}

TEST_F(TRecoverDateTest, AnEmptyJournalOnlyReportsTheEndAndAMissingTargetSkipsItsStep) {
  TRecoverDate(m_journal, targets()).run();
  EXPECT_EQ(stages(), QList<qint64>{5});

  m_journal.journalPrintRecord(QStringLiteral("mid=m&fileno=b"), false);
  m_journal.journalUploadRecord(QStringLiteral("fileno=a&LocalPath=/p/"), false);
  TRecoverDate::Targets noPrintRecords = targets();
  noPrintRecords.addPrintRecord = nullptr;
  TRecoverDate(restarted(), noPrintRecords).run();
  // The first 5 is from the empty run. The second run skips the print records, whose callback is
  // null, and goes on with the upload record as stage 4, then 5.
  EXPECT_EQ(stages(), (QList<qint64>{5, 4, 5}));
  EXPECT_EQ(m_uploadRecords.size(), 1);
}

} // namespace
