/*
 * Runs one thumbnail worker at a time and brings its results back to the UI thread. start copies
 * the wanted photos into jobs and launches the thread; the worker then reports through photoDone
 * and finished, which block until applyPhoto or applyFinished has had its turn. A run ends by
 * itself through QThread::finished and reap, or early through stop. m_closed and m_generation keep
 * late messages of a stopped run from taking effect.
 */
#include "pages/ThumbRegeneration.h"

#include "pages/PageController.h"
#include "PhotoList.h"
#include "StopWorker.h"
#include "pages/TFrameThumb.h"
#include "pages/ThumbCellSize.h"
#include "pages/ThumbnailGrid.h"

#include <QMetaObject>
#include <QProgressBar>
#include <QThread>

ThumbRegeneration::ThumbRegeneration(const PagesUi& ui, PageController& pages, QObject* parent)
    : QObject(parent), m_ui(ui), m_pages(pages) {
  m_pages.thumbRebuildBusy = [this] { return busy(); };
  m_pages.regenerateThumbnails = [this](bool selectedOnly) { start(selectedOnly); };
}

ThumbRegeneration::~ThumbRegeneration() { stop(); }

void ThumbRegeneration::start(bool selectedOnly) {
  // m_worker and m_thread hold a single run, so the earlier one must have ended before they are
  // replaced.
  stop();
  QList<ThumbRegenJob> jobs;
  const TPhotoList& photos = m_pages.photos();
  for (int i = 0; i < photos.size(); ++i) {
    const PhotoRecord* photo = photos.at(i);
    if (selectedOnly && !photo->Selected) {
      continue;
    }
    // The names are copied because the record may change or go while the worker runs; applyPhoto
    // only compares the record pointer and does not follow it.
    jobs.append({photo, photo->FileName, photo->ThumbName, i});
  }
  m_busy = true;
  // Must be reset before the thread starts, or the first reports would be dropped.
  m_closed.store(false);
  TUpdateThumb::Options options;
  options.cellSize = CurrentCellSize();
  options.pauseMs = pauseMs;
  options.poolThreads = poolThreads;
  m_worker = std::make_unique<TUpdateThumb>(std::move(jobs), options, static_cast<ThumbRegenSink&>(*this));
  TUpdateThumb* worker = m_worker.get();
  m_thread = QThread::create([worker] { worker->run(); });
  m_thread->setObjectName(QStringLiteral("TUpdateThumb"));
  const int generation = ++m_generation;
  // A first run captures 1, stop raises the counter to 2 and the next start to 3, so a late signal
  // carrying 1 cannot reap the new thread.
  connect(m_thread, &QThread::finished, this, [this, generation] {
    if (generation == m_generation && m_thread != nullptr) {
      reap();
    }
  });
  m_thread->start();
}

void ThumbRegeneration::stop() {
  if (m_thread == nullptr) {
    return;
  }
  // Set before waiting: a report already queued then does nothing and releases the worker, and
  // later ones return at once.
  m_closed.store(true);
  ++m_generation; // the finished signal of this thread, if still queued, is left alone
  TUpdateThumb* worker = m_worker.get();
  StopWorker(*m_thread, nullptr, [worker] { worker->requestEnd(); }, nullptr);
  delete m_thread;
  m_thread = nullptr;
  m_worker.reset();
  // The worker's own finished report is dropped once m_closed is set, so the busy flag and the bar
  // are reset here.
  applyFinished();
}

void ThumbRegeneration::photoDone(const ThumbRegenJob& job, const ThumbRegenResult& result) {
  if (m_closed.load()) {
    return;
  }
  // The blocking call keeps job and result alive for the lambda, which captures them by reference.
  // It would deadlock if made from this object's own thread. m_closed is tested again inside
  // because stop may run between queueing and delivery.
  QMetaObject::invokeMethod(
      this,
      [this, &job, &result] {
        if (!m_closed.load()) {
          applyPhoto(job, result);
        }
      },
      Qt::BlockingQueuedConnection);
}

void ThumbRegeneration::finished() {
  if (m_closed.load()) {
    return;
  }
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!m_closed.load()) {
          applyFinished();
        }
      },
      Qt::BlockingQueuedConnection);
}

// The signal can arrive slightly before the thread is fully gone, and a QThread must not be
// deleted while running, hence the wait first.
void ThumbRegeneration::reap() {
  // Runs once the worker's thread has ended by itself.
  m_thread->wait();
  delete m_thread;
  m_thread = nullptr;
  m_worker.reset();
}

void ThumbRegeneration::applyPhoto(const ThumbRegenJob& job, const ThumbRegenResult& result) {
  TPhotoList& photos = m_pages.photos();
  // The photo may have been deleted meanwhile; it is found again by record and file.
  int index = job.listIndex < photos.size() && photos.at(job.listIndex) == job.record ? job.listIndex : -1;
  // Removals shift indices: a job made for index 7 finds its record at 6 after one earlier photo
  // has gone.
  if (index < 0) {
    for (int i = 0; i < photos.size(); ++i) {
      if (photos.at(i) == job.record) {
        index = i;
        break;
      }
    }
  }
  // The file name is compared too, since a new record could occupy the address of a deleted one.
  if (index >= 0 && photos.at(index)->FileName == job.fileName) {
    PhotoRecord* photo = photos.at(index);
    if (result.scale) {
      photo->Scale = *result.scale;
      m_pages.grid().thumbnails().forget(job.thumbName);
    }
    if (TFrameThumb* cell = m_pages.grid().cellShowing(index)) {
      // Without this, the grid could take the cell as already up to date and skip painting it.
      m_pages.grid().invalidate(*cell);
      m_pages.grid().showPhoto(*cell, index, *photo);
    }
  }
  if (m_ui.pbOfflineData != nullptr) {
    m_ui.pbOfflineData->setValue(job.listIndex);
  }
}

void ThumbRegeneration::applyFinished() {
  m_busy = false;
  if (m_ui.pbOfflineData != nullptr) {
    m_ui.pbOfflineData->hide();
    m_ui.pbOfflineData->setValue(0);
  }
}
