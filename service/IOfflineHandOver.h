#pragma once

#include <QString>

struct UploadTask;

// Where the upload workers put their work when the station has gone offline: the day's
// offline store. Each call saves at once and returns true only once the item is on disk, so
// a worker forgets an item only after the store holds it durably; on false the worker keeps
// the item and hands it over again on its next turn. Called on the workers' threads; the
// store guards itself.
class IOfflineHandOver {
public:
  virtual ~IOfflineHandOver() = default;
  // A print record as queued.
  [[nodiscard]] virtual bool addPrintRecord(const QString& record) = 0;
  // An upload record without its LocalPath field.
  [[nodiscard]] virtual bool addUploadRecord(const QString& record) = 0;
  // A photo to upload: the store copies the photo and its frame.
  [[nodiscard]] virtual bool addFileTransfer(const UploadTask& task) = 0;

protected:
  IOfflineHandOver() = default;
  IOfflineHandOver(const IOfflineHandOver&) = default;
  IOfflineHandOver& operator=(const IOfflineHandOver&) = default;
};
