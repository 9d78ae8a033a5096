/*
 * Rebuilds thumbnails on a local pool while the calling thread takes results from the front of a
 * queue of futures, so reports keep list order whichever photo finishes first. An atomic flag
 * stops new work, and a signal cuts the pause between reports short.
 */
#include "pages/TUpdateThumb.h"

#include "pages/ThumbnailFile.h"

#include <QDebug>
#include <QThreadPool>

#include <deque>
#include <future>
#include <memory>

TUpdateThumb::TUpdateThumb(QList<ThumbRegenJob> jobs, Options options, ThumbRegenSink& sink)
    : m_jobs(std::move(jobs)), m_options(options), m_sink(sink) {}

void TUpdateThumb::requestEnd() {
  m_end.store(true);
  m_endSignal.set();
}

ThumbRegenResult TUpdateThumb::regenerate(const ThumbRegenJob& job, QSize cellSize) {
  ThumbRegenResult result;
  if (cellSize.isEmpty()) {
    return result;
  }
  if (auto made = CreateThumbnail(job.fileName, job.thumbName, cellSize)) {
    result.scale = made->scale;
  } else {
    qWarning().noquote() << "thumbnail not rebuilt:" << made.error();
  }
  return result;
}

void TUpdateThumb::run() {
  QThreadPool pool;
  const int threads = qMax(1, m_options.poolThreads);
  pool.setMaxThreadCount(threads);
  // A window of photos in hand: decoded ahead by the pool, reported strictly in order.
  std::deque<std::future<ThumbRegenResult>> inHand;
  qsizetype next = 0;
  const auto fill = [&] {
    while (static_cast<int>(inHand.size()) < 2 * threads && next < m_jobs.size() && !endRequested()) {
      // A packaged_task can only be moved, so a shared pointer lets the copyable lambda carry it;
      // with 2 threads at most 4 are in hand.
      auto task = std::make_shared<std::packaged_task<ThumbRegenResult()>>(
          [job = m_jobs[next], cellSize = m_options.cellSize] { return regenerate(job, cellSize); });
      inHand.push_back(task->get_future());
      pool.start([task] { (*task)(); });
      ++next;
    }
  };
  for (qsizetype done = 0; done < m_jobs.size() && !endRequested(); ++done) {
    fill();
    // With photos left, the queue stays empty only when an end request arrived after the loop
    // test.
    if (inHand.empty()) {
      break;
    }
    const ThumbRegenResult result = inHand.front().get();
    inHand.pop_front();
    m_sink.photoDone(m_jobs[done], result);
    if (m_options.pauseMs > 0 && m_endSignal.waitFor(std::chrono::milliseconds(m_options.pauseMs))) {
      break;
    }
  }
  // After an early stop, tasks already queued still run, so finished() must wait for them.
  pool.waitForDone();
  m_sink.finished();
}
