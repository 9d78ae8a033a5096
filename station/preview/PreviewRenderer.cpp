/*
 * Runs render jobs on Qt's thread pool, with m_running as the job at work and m_waiting as its one
 * possible successor. request() starts a job or parks it; finished() starts the successor or
 * delivers the result.
 */
#include "preview/PreviewRenderer.h"

#include "pages/FrameCache.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

PreviewRenderer::Result RenderPreviewRequest(FrameCache& frames, const PreviewRenderer::Request& request) {
  PreviewSource source = request.source;
  // A frame file that is gone is left out and the photo is shown without it; one that exists but
  // cannot be decoded fails the whole render.
  if (!request.framePath.isEmpty() && QFile::exists(request.framePath)) {
    source.frame = frames.decoded(request.framePath, source.viewSize);
    if (source.frame.isNull()) {
      return tl::unexpected(ImageLoadError{ImageLoadError::Kind::CannotDecode,
                                           request.framePath + QStringLiteral(": the frame cannot be decoded")});
    }
  }
  return RenderPreview(source);
}

PreviewRenderer::PreviewRenderer(FrameCache& frames, QObject* parent) : QObject(parent), m_frames(frames) {
  connect(&m_watcher, &QFutureWatcher<Result>::finished, this, &PreviewRenderer::finished);
}

PreviewRenderer::~PreviewRenderer() { waitForIdle(); }

void PreviewRenderer::request(Request request) {
  if (m_running) {
    m_waiting = std::move(request);
    return;
  }
  start(std::move(request));
}

void PreviewRenderer::start(Request request) {
  m_running = std::move(request);
  m_watcher.setFuture(QtConcurrent::run([&frames = m_frames, job = *m_running] { return RenderPreviewRequest(frames, job); }));
}

void PreviewRenderer::finished() {
  // waitForIdle() may already have cleared the job by the time its finished signal arrives.
  if (!m_running) {
    return;
  }
  const Request done = std::move(*m_running);
  m_running.reset();
  if (m_waiting) {
    Request next = std::move(*m_waiting);
    m_waiting.reset();
    start(std::move(next));
    return;
  }
  const Result result = m_watcher.result();
  // m_running is already empty here, so the callback may make a new request.
  if (onRendered) {
    onRendered(done, result);
  }
}

void PreviewRenderer::waitForIdle() {
  m_waiting.reset();
  m_watcher.waitForFinished();
  m_running.reset();
}
