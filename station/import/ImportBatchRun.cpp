#include "import/ImportBatchRun.h"

#include "OperationLog.h"
#include "records/LocalRecordDatabase.h"
#include "import/ImportedSource.h"
#include "MessageTarget.h"
#include "PhotoRecord.h"
#include "PhotoStoreNames.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

const QString kImportFailed = QStringLiteral("导入照片失败：");

} // namespace

ImportBatchRun::ImportBatchRun(ImportBatchSettings settings, MessageTarget& target)
    : m_settings(std::move(settings)), m_target(target),
      m_walker(m_settings.mode == ImportBatchSettings::Mode::Scan
                   ? ImportSourceWalker::drives(m_settings.paths, m_settings.lockedScan, m_settings.scanFolder)
                   : ImportSourceWalker::files(m_settings.paths)) {
  m_options.folderPath = m_settings.storeFolder + m_settings.batchFolder;
  m_options.cellSize = m_settings.cellSize;
  m_options.mode = PhotoImportStep::StoreMode::JpegBytesOrEncoded;
  m_options.durable = m_settings.deleteSource;
  m_pool.setMaxThreadCount(std::max(1, m_settings.parallelism));
}

ImportBatchRun::~ImportBatchRun() {
  requestEnd();
  finish();
}

void ImportBatchRun::requestEnd() { m_end.set(); }

void ImportBatchRun::log(const QString& action, const QString& nodes, bool success) const {
  if (m_settings.log) {
    m_settings.log(action, nodes, success);
  }
}

void ImportBatchRun::fill() {
  // One more in flight than the pool has threads keeps both cores busy while this thread
  // commits; the bound keeps the temporary files few.
  const size_t window = static_cast<size_t>(std::max(1, m_settings.parallelism)) + 1;
  while (!m_walkDone && !endRequested() && m_inFlight.size() < window) {
    std::optional<ImportSourceWalker::Entry> entry = m_walker.next();
    if (!entry) {
      m_walkDone = true;
      break;
    }
    if (m_database && m_database->wasImported(LocalRecordDatabase::SourceFile::of(entry->path))) {
      continue; // imported before: a file left in the folder or on the card is not a new photo
    }
    const PhotoImportStep::Options options = m_options;
    const QString source = entry->path;
    m_inFlight.push_back(
        {*entry, QtConcurrent::run(&m_pool, [source, options] { return PhotoImportStep::prepare(source, options); })});
  }
}

void ImportBatchRun::finish() {
  m_over = true;
  for (InFlight& pending : m_inFlight) {
    const auto prepared = pending.result.result();
    if (prepared) {
      PhotoImportStep::discard(*prepared);
    }
  }
  m_inFlight.clear();
}

bool ImportBatchRun::step() {
  if (m_over) {
    return false;
  }
  // Opened before the first files are taken: they are checked against the sources imported before.
  if (!m_database && !m_settings.dataFolder.isEmpty()) {
    m_database = std::make_unique<LocalRecordDatabase>(m_settings.dataFolder);
  }
  fill();
  if (m_inFlight.empty() || endRequested()) {
    finish();
    return false;
  }
  InFlight current = std::move(m_inFlight.front());
  m_inFlight.pop_front();
  const auto prepared = current.result.result();
  if (endRequested()) {
    if (prepared) {
      PhotoImportStep::discard(*prepared);
    }
    finish();
    return false;
  }
  if (!prepared) {
    // A bad file is skipped in every mode: the photos after it are still wanted.
    fail(current.entry, prepared.error());
  } else {
    commit(current.entry, *prepared);
  }
  // The pause gives the window time for the page refresh a photo causes; folders and files
  // that are not photos cause none, so a card full of them is walked without it.
  pace();
  return true;
}

void ImportBatchRun::fail(const ImportSourceWalker::Entry& entry, const QString& reason) {
  ++m_failed;
  log(kImportFailed + entry.path, kLogFailed + reason, false);
  if (entry.root >= 0 && !QFileInfo::exists(m_settings.paths.value(entry.root))) {
    m_walker.skipRoot(entry.root);
    // Files of the vanished drive already being prepared fail the same way; drop them quietly.
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
      if (it->entry.root != entry.root) {
        ++it;
        continue;
      }
      if (const auto dropped = it->result.result()) {
        PhotoImportStep::discard(*dropped);
      }
      it = m_inFlight.erase(it);
    }
  }
}

void ImportBatchRun::commit(const ImportSourceWalker::Entry& entry, const PhotoImportStep::Prepared& prepared) {
  const auto source = LocalRecordDatabase::SourceFile::of(prepared.source);
  // An import a crash cut short keeps the name it was given: its photo may be stored already.
  const std::optional<LocalRecordDatabase::PendingImport> pending =
      m_database ? m_database->pendingImport(source) : std::nullopt;
  if (pending && m_settings.journalListsPhoto && m_settings.journalListsPhoto(pending->photoPath)) {
    // Journaled with its work before the crash: the recovery brings it back.
    PhotoImportStep::discard(prepared);
    FinishImportedSource(m_database.get(), prepared.source, m_settings.deleteSource);
    return;
  }
  PhotoImportStep::Numbered numbered;
  QString folder = m_settings.batchFolder;
  if (pending) {
    numbered = {pending->fileId, pending->photoPath, pending->thumbPath};
    folder = pending->folder;
  } else {
    numbered = PhotoImportStep::takeNumber(m_options.folderPath, m_settings.namePrefix, QStringLiteral(".jpg"),
                                           prepared.sourceExtension);
    if (m_database) {
      m_database->recordImportStarted(source, {numbered.photoPath, numbered.thumbPath, folder, numbered.fileId});
    }
  }
  const QString& photoPath = numbered.photoPath;
  const QString& thumbPath = numbered.thumbPath;
  if (auto committed = PhotoImportStep::commit(prepared, photoPath, thumbPath); !committed) {
    fail(entry, committed.error());
    return;
  }

  PhotoRecord record;
  record.SourceName = prepared.source;
  record.FileName = photoPath;
  record.Folder = folder;
  record.ThumbName = thumbPath;
  record.FileCreateTime = prepared.createTime;
  record.Scale = prepared.scale;
  record.ID = 0;
  record.Copies = 1;
  record.Paper = m_settings.paper;
  record.ColorIndex = -1;

  // Written before the window hears of the photo, so a print of it always finds the row.
  if (m_database) {
    m_database->insertUpload({m_settings.mid, folder, FileNameWithoutExtension(photoPath),
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
  }
  // The window marks the source imported (and deletes it when asked) once it journaled the
  // photo with its work: see FinishImportedSource.
  ++m_imported;
  m_target.send(WindowMessage::WM_PHOTO_IMPORTED, m_imported, MessagePayload::fromRecord(record));
}

void ImportBatchRun::pace() {
  if (m_settings.pacingMs <= 0) {
    return;
  }
  (void)m_end.waitFor(std::chrono::milliseconds(m_settings.pacingMs));
}
