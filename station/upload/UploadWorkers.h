#pragma once

#include "printflow/IPrintRecordSink.h"
#include "shell/UploadProgressPanel.h"

#include <QObject>

#include <chrono>
#include <memory>

class TOfflineData;
class MessagePayload;
class MessagePort;
class TTransThread;
class TUploadFileRecord;
class TUploadPrint;
struct UploadTask;

// How the window's upload workers are made; tests shorten the pauses and point client B at
// their server.
struct UploadOptions {
  std::shared_ptr<TOfflineData> offline; // the day's offline store; null: none
  std::chrono::milliseconds beforeRecord{1000};
  std::chrono::milliseconds beforeTask{100};
  int clientBPort = 21;
};

// The main window's three upload workers and the window side of their reports: the upload
// progress panel follows WM_FTP_TASK and WM_FTP_IDLE, the idle reports save the operation log.
// Print records of the print flow arrive through IPrintRecordSink. A child of the window,
// used on the UI thread; the workers report through ports of the window.
class UploadWorkers final : public QObject, public IPrintRecordSink {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(UploadWorkers)

public:
  UploadWorkers(UploadOptions options, UploadProgressPanel panel, MessagePort* printPort, MessagePort* ftpPort,
                MessagePort* recordPort, QObject* parent);
  ~UploadWorkers() override;

  void start();
  // FTP transfer first, then the record queues, each with its own port closed.
  void stop();

  // IPrintRecordSink
  void addOnline(const QString& record) override;
  void addOffline(const QString& record) override;
  [[nodiscard]] bool holdsOffline(const QString& record) const override;

  void queueUploadRecord(const QString& record, const QString& localFolder);
  void queueUpload(const UploadTask& task);
  [[nodiscard]] int ftpQueueLength() const;

  void onFtpTask(qint64 wParam, const MessagePayload& payload);
  void onFtpIdle();

  [[nodiscard]] TUploadPrint& printRecords() { return *m_printRecords; }
  [[nodiscard]] TUploadFileRecord& uploadRecords() { return *m_uploadRecords; }
  [[nodiscard]] TTransThread& transfers() { return *m_transfers; }
  [[nodiscard]] UploadProgressPanel& panel() { return m_panel; }

private:
  UploadOptions m_options;
  UploadProgressPanel m_panel;
  MessagePort* m_printPort;
  MessagePort* m_ftpPort;
  MessagePort* m_recordPort;
  std::unique_ptr<TUploadPrint> m_printRecords;
  std::unique_ptr<TTransThread> m_transfers;
  std::unique_ptr<TUploadFileRecord> m_uploadRecords;
};
