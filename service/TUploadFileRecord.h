#pragma once

#include "RecordPost.h"
#include "RecordQueue.h"

#include <QString>

#include <chrono>

class IOfflineHandOver;
class MessagePort;
class MessageTarget;

// The upload-record queue: announces every imported photo to the service, newest first, one
// record per second at most, and saves the photo's download QR picture that the reply names
// beside the photo. A record leaves the queue when the service answered code 0 and, for a
// record with a local folder, its QR picture was saved; or when it went to the offline store
// (without its LocalPath field) because the station is offline. Any other code means a
// re-login and a retry on the next walk. Reports WM_UPLOAD_RECORD_SENT (text: the file number),
// WM_NET_ERROR and WM_UPLOAD_RECORDS_IDLE.
//
// The window creates it at start, adds records on the UI thread and stops it at exit; the
// queue's own thread posts. The offline store and the target must outlive it.
class TUploadFileRecord final {
public:
  static constexpr auto kPath = "/jd/upload_record.php";

  struct Dependencies {
    MessageTarget* target = nullptr;
    IOfflineHandOver* offline = nullptr; // null: records stay queued while offline
    RecordWorkerContext context;
    std::chrono::milliseconds beforeRecord{1000};
  };

  explicit TUploadFileRecord(Dependencies dependencies);

  void setOnAdd(RecordQueue::AddedHandler handler) { m_queue.setOnAdd(std::move(handler)); }
  // withFolder: "&LocalPath=" + localFolder is appended, and the QR picture is saved there.
  // journal false: a record put back by recovery, which is in the journal already.
  void Add(const QString& record, const QString& localFolder, bool withFolder, bool journal = true);
  [[nodiscard]] int Count() const { return m_queue.count(); }
  [[nodiscard]] QStringList records() const { return m_queue.records(); }

  void start() { m_queue.start(); }
  void stop(MessagePort* port = nullptr) { m_queue.stop(port); }
  bool processNext() { return m_queue.processNext(); }

private:
  bool handle(const QString& record);
  bool handOverOffline(const QString& record, const QString& fileNo);
  // True when the record's QR picture is saved (or none is wanted).
  bool saveQrPicture(const QJsonObject& reply, const QString& fileNo, const QString& folder);
  void send(WindowMessage message, const QString& fileNo = {});

  Dependencies m_deps;
  RecordQueue m_queue;
};
