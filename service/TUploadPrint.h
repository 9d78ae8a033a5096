#pragma once

#include "RecordPost.h"
#include "RecordQueue.h"

#include <QString>

#include <chrono>
#include <memory>

class IOfflineHandOver;
class MessagePort;
class MessageTarget;

// The print-record queue: reports every finished print to the service, newest first, one
// record per second at most and a fresh connection per record. A record leaves the queue when
// the service answered code 0 or when it went to the offline store because the station is
// offline; any other reply means a re-login and a retry on the next walk, a failed post a
// WM_NET_ERROR and a retry (or the offline store, when the window went offline meanwhile).
// Reports WM_PRINT_RECORD_SENT (text: the record), WM_NET_ERROR and WM_PRINT_RECORDS_IDLE.
//
// The window creates it at start, adds records on the UI thread (Add) and stops it at exit;
// the queue's own thread posts. The offline store and the target must outlive it.
class TUploadPrint final {
public:
  static constexpr auto kPath = "/jd/print_record.php";

  struct Dependencies {
    MessageTarget* target = nullptr;
    IOfflineHandOver* offline = nullptr; // null: records stay queued while offline
    RecordWorkerContext context;
    std::chrono::milliseconds beforeRecord{1000};
  };

  explicit TUploadPrint(Dependencies dependencies);

  void setOnAdd(RecordQueue::AddedHandler handler) { m_queue.setOnAdd(std::move(handler)); }
  // journal: true for new records, false for records restored by the recovery.
  void Add(const QString& record, bool journal) { m_queue.add(record, journal); }
  [[nodiscard]] int Count() const { return m_queue.count(); }
  [[nodiscard]] QStringList records() const { return m_queue.records(); }

  void start() { m_queue.start(); }
  void stop(MessagePort* port = nullptr) { m_queue.stop(port); }
  bool processNext() { return m_queue.processNext(); }

private:
  bool handle(const QString& record);
  bool handOverOffline(const QString& record);
  void send(WindowMessage message, const QString& record = {});

  Dependencies m_deps;
  RecordQueue m_queue;
};
