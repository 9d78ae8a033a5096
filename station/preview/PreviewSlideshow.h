#pragma once

#include "preview/PreviewHooks.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QImage>
#include <QWidget>

#include <functional>

class QTimer;
class QVariantAnimation;

// PicShow and its timers: when nobody has touched the station for PicShowTime seconds (tmrIde
// looks every second), or 5 seconds after the preview opens (tmrPicShow), the photos are shown
// over the whole screen one after another, every 5 seconds, cross-fading. The walk goes
// forward from the current photo and turns back at either end. Any input stops it. The photos
// are the stored files as they are, decoded at screen size on a worker; the widget is only
// touched on the UI thread. UI thread only; owned by the preview form.
class PreviewSlideshow final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PreviewSlideshow)

public:
  PreviewSlideshow(const PreviewTimings& timings, QWidget* parent);
  ~PreviewSlideshow() override;

  // The photos the walk may show (in list order), and where it stands.
  std::function<QStringList()> photoPaths;
  std::function<int()> currentPosition;
  std::function<bool()> enabled;       // EnablePicShow
  std::function<int()> idleSeconds;    // PicShowTime

  // The preview opened: timers start when the slideshow is enabled.
  void armOnShow();
  void disarm();
  // Input: the show stops and the idle time starts again.
  void noteInput();
  [[nodiscard]] bool running() const { return isVisible(); }
  [[nodiscard]] int position() const { return m_position; }
  [[nodiscard]] const QString& shownPath() const { return m_shownPath; }
  [[nodiscard]] QTimer* idleTimer() const { return m_idle; }
  [[nodiscard]] QTimer* slideTimer() const { return m_slide; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void idleTick();
  void advance();
  void loaded();

  PreviewTimings m_timings;
  QTimer* m_idle = nullptr;
  QTimer* m_slide = nullptr;
  QVariantAnimation* m_fade = nullptr;
  QElapsedTimer m_lastInput;
  QFutureWatcher<QImage> m_loader;
  QImage m_previous;
  QImage m_current;
  QString m_loadingPath;
  QString m_shownPath;
  double m_blend = 1.0;
  int m_position = -1;
  int m_direction = 1;
};
