#pragma once

#include "TLoadLogData.h"
#include "TUploadLog.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class RecoveryController;
class StationJournal;
class TUpdateRealTime;

// How the window's journal and background workers are made; tests shorten the pauses and
// replace the uploads.
struct RecoveryOptions {
  QString journalPath;                          // default: "RealTime.xml" in the program folder
  std::chrono::milliseconds beforeSave{50};     // the state writer's pause before it saves
  std::function<bool()> uploadLog;              // the hourly upload; default: UploadLog()
};

// The window's journal and its background workers, all alive from create to the end of the
// window: the journal (StationJournal), the state writer (TUpdateRealTime), the recovery
// (RecoveryController), the log loader and the log uploader. A child of the window; the
// window's sequences start and stop the workers (RecoveryInstaller). UI thread.
class RecoveryArea final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(RecoveryArea)

public:
  RecoveryArea(std::unique_ptr<StationJournal> journal, std::unique_ptr<TUpdateRealTime> stateWriter,
               std::unique_ptr<RecoveryController> recovery, std::function<bool()> uploadLog, QObject* parent);
  ~RecoveryArea() override;

  [[nodiscard]] StationJournal& journal() { return *m_journal; }
  [[nodiscard]] TUpdateRealTime& stateWriter() { return *m_stateWriter; }
  [[nodiscard]] RecoveryController& recovery() { return *m_recovery; }
  [[nodiscard]] TLoadLogData& logLoader() { return m_logLoader; }
  [[nodiscard]] TUploadLog& logUploader() { return m_logUploader; }

private:
  // Declared first, so it goes last: the others use it until they have ended.
  std::unique_ptr<StationJournal> m_journal;
  std::unique_ptr<TUpdateRealTime> m_stateWriter;
  std::unique_ptr<RecoveryController> m_recovery;
  TLoadLogData m_logLoader;
  TUploadLog m_logUploader;
};
