#pragma once

#include "PreviewImaging.h"

#include <QFutureWatcher>
#include <QObject>

#include <functional>
#include <optional>

class FrameCache;

// Renders the preview on a worker, one picture at a time. A request made while a picture is
// being made replaces any request still waiting, so steps taken during a render are not lost
// and only the photo asked for last is rendered next; a result that a newer request has
// overtaken is dropped. Results arrive on the UI thread through onRendered. The worker only
// reads its copy of the request (and the thread-safe frame cache); it never touches widgets.
// UI thread only; owned by the preview form, which waits for a running render before it goes.
class PreviewRenderer final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PreviewRenderer)

public:
  struct Request {
    int photoIndex = -1;
    PreviewSource source; // without the frame picture: the worker takes it from the cache
    QString framePath;
  };
  using Result = ImageResult<PreviewPicture>;

  explicit PreviewRenderer(FrameCache& frames, QObject* parent = nullptr);
  ~PreviewRenderer() override;

  void request(Request request);
  [[nodiscard]] bool busy() const { return m_running.has_value(); }
  void waitForIdle();

  std::function<void(const Request& request, const Result& result)> onRendered;

private:
  void start(Request request);
  void finished();

  FrameCache& m_frames;
  QFutureWatcher<Result> m_watcher;
  std::optional<Request> m_running;
  std::optional<Request> m_waiting;
};

// The render itself: frame from the cache (decoded once per path for this view), then
// RenderPreview. Any thread.
[[nodiscard]] PreviewRenderer::Result RenderPreviewRequest(FrameCache& frames, const PreviewRenderer::Request& request);
