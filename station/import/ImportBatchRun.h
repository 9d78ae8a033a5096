#pragma once

#include "import/ImportBatchSettings.h"
#include "import/ImportSourceWalker.h"
#include "import/PhotoImportStep.h"
#include "WakeSignal.h"

#include <QFuture>
#include <QThreadPool>

#include <deque>
#include <memory>

class LocalRecordDatabase;
class MessageTarget;

// The work of one import batch, one photo per step(): the photos are prepared (stored and
// thumbnailed under temporary names) on a small pool, several ahead, and committed strictly
// in the order of the walk, so the numbers follow the source order and a bad picture uses no
// number. Each commit takes the next FileID, renames the files, writes the photo's upload
// row (a connection of its own, opened by the stepping thread), deletes the source when
// asked, and sends WM_PHOTO_IMPORTED with the new record; the handler takes the record's
// contents (it is valid only during the call). wParam is the number of photos this batch
// has imported so far: the window counts its list itself.
//
// A picture that cannot be stored or decoded gets an operation-log entry naming it and is
// skipped in scan mode; in file mode it ends the batch. A root that vanished (a card pulled
// out) is left after its first failure.
//
// Used by one thread (the import worker; tests step it directly). requestEnd() may be
// called from any thread.
class ImportBatchRun final {
public:
  ImportBatchRun(ImportBatchSettings settings, MessageTarget& target);
  ~ImportBatchRun();
  ImportBatchRun(const ImportBatchRun&) = delete;
  ImportBatchRun& operator=(const ImportBatchRun&) = delete;

  // Handles the next photo; false once the batch is over.
  bool step();
  void requestEnd();
  [[nodiscard]] bool endRequested() const { return m_end.isSet(); }
  [[nodiscard]] int importedCount() const { return m_imported; }
  // Files that were not imported (each logged with its reason).
  [[nodiscard]] int failedCount() const { return m_failed; }

private:
  struct InFlight {
    ImportSourceWalker::Entry entry;
    QFuture<tl::expected<PhotoImportStep::Prepared, QString>> result;
  };

  void fill();
  void finish();
  void commit(const ImportSourceWalker::Entry& entry, const PhotoImportStep::Prepared& prepared);
  void fail(const ImportSourceWalker::Entry& entry, const QString& reason);
  void pace();
  void log(const QString& action, const QString& nodes, bool success) const;

  ImportBatchSettings m_settings;
  MessageTarget& m_target;
  ImportSourceWalker m_walker;
  PhotoImportStep::Options m_options;
  QThreadPool m_pool;
  std::deque<InFlight> m_inFlight;
  std::unique_ptr<LocalRecordDatabase> m_database;
  WakeSignal m_end; // set once the end is asked; also ends the pause between photos early
  bool m_walkDone = false;
  bool m_over = false;
  int m_imported = 0;
  int m_failed = 0;
};
