#pragma once

#include "pages/PagesUi.h"
#include "pages/TUpdateThumb.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

class PageController;
class QThread;

// Starts and ends the thumbnail regeneration and does its window work: it snapshots the
// photos to regenerate on the UI thread, runs TUpdateThumb on a thread of its own, and
// applies each reported photo on the UI thread (new Scale, the photo's cell repainted, the
// progress bar). ThumbRebuildBusy is busy() here. UI thread only, except the sink calls,
// which arrive from the worker and run on the UI thread before they return.
class ThumbRegeneration final : public QObject, private ThumbRegenSink {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ThumbRegeneration)

public:
  ThumbRegeneration(const PagesUi& ui, PageController& pages, QObject* parent = nullptr);
  ~ThumbRegeneration() override;

  // Regenerates the thumbnails of the selected photos or of all photos. A regeneration
  // still running is ended first.
  void start(bool selectedOnly);
  // Ends a running regeneration and waits for it, letting calls of the worker through.
  void stop();
  [[nodiscard]] bool busy() const { return m_busy; }

  int pauseMs = 50;
  int poolThreads = 2;

private:
  void photoDone(const ThumbRegenJob& job, const ThumbRegenResult& result) override;
  void finished() override;
  void applyPhoto(const ThumbRegenJob& job, const ThumbRegenResult& result);
  void applyFinished();
  void reap();

  PagesUi m_ui;
  PageController& m_pages;
  std::unique_ptr<TUpdateThumb> m_worker;
  QThread* m_thread = nullptr;
  int m_generation = 0;
  bool m_busy = false;
  std::atomic<bool> m_closed{false}; // reports arriving after stop() are dropped
};
