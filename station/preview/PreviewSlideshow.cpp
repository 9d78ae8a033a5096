/*
 * Shows the photos as a slide show over the preview once no input has come for a while. idleTick()
 * starts it, advance() picks a path and has it decoded on a worker, and loaded() takes the image
 * and starts the fade that paintEvent() draws from m_blend. armOnShow() and disarm() frame a
 * session, while noteInput() ends the show but leaves the idle timer running to start it again.
 */
#include "preview/PreviewSlideshow.h"

#include "PhotoGeometry.h"
#include "PhotoLoader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

PreviewSlideshow::PreviewSlideshow(const PreviewTimings& timings, QWidget* parent)
    : QWidget(parent), m_timings(timings) {
  setObjectName(QStringLiteral("PicShow"));
  // paintEvent() fills the whole widget, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  hide();
  m_idle = new QTimer(this);
  m_idle->setObjectName(QStringLiteral("tmrIde"));
  m_idle->setInterval(m_timings.idleTickMs);
  connect(m_idle, &QTimer::timeout, this, &PreviewSlideshow::idleTick);
  m_slide = new QTimer(this);
  m_slide->setObjectName(QStringLiteral("tmrPicShow"));
  m_slide->setInterval(m_timings.slideMs);
  connect(m_slide, &QTimer::timeout, this, &PreviewSlideshow::advance);
  m_fade = new QVariantAnimation(this);
  m_fade->setStartValue(0.0);
  m_fade->setEndValue(1.0);
  m_fade->setDuration(m_timings.transitionMs);
  connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    m_blend = value.toDouble();
    update();
  });
  connect(&m_loader, &QFutureWatcher<QImage>::finished, this, &PreviewSlideshow::loaded);
  m_lastInput.start();
}

PreviewSlideshow::~PreviewSlideshow() { m_loader.waitForFinished(); }

void PreviewSlideshow::armOnShow() {
  m_lastInput.restart();
  m_position = -1;
  m_direction = 1;
  if (enabled && enabled()) {
    m_idle->start();
    // Runs from the start too, so without any input the first slide comes after one slide
    // interval. The first input stops it, and from then on idleTick() decides.
    m_slide->start();
  }
}

void PreviewSlideshow::disarm() {
  m_idle->stop();
  m_slide->stop();
  m_fade->stop();
  hide();
  m_loader.waitForFinished();
}

void PreviewSlideshow::noteInput() {
  m_lastInput.restart();
  if (isVisible() || m_slide->isActive()) {
    m_slide->stop();
    m_fade->stop();
    hide();
    // Makes the next show start from the photo that is current by then.
    m_position = -1;
  }
}

void PreviewSlideshow::idleTick() {
  if (isVisible() || m_slide->isActive() || !(enabled && enabled())) {
    return;
  }
  // Three seconds unless idleSeconds says otherwise; qint64 keeps the product from overflowing an
  // int.
  if (m_lastInput.elapsed() >= qint64{idleSeconds ? idleSeconds() : 3} * 1000) {
    advance();
    m_slide->start();
  }
}

void PreviewSlideshow::advance() {
  const QStringList paths = photoPaths ? photoPaths() : QStringList();
  // While a slow photo is still being decoded, the tick is skipped rather than queued.
  if (paths.isEmpty() || m_loader.isRunning()) {
    return;
  }
  if (m_position < 0 || m_position >= paths.size()) {
    m_position = std::clamp(currentPosition ? currentPosition() : 0, 0, static_cast<int>(paths.size()) - 1);
  }
  // Back and forth: at either end the walk turns round.
  int next = m_position + m_direction;
  // With 5 photos, position 4 going forward gives 5, so the direction turns and 3 comes next. A
  // single photo is clamped back to 0.
  if (next < 0 || next >= paths.size()) {
    m_direction = -m_direction;
    next = std::clamp(m_position + m_direction, 0, static_cast<int>(paths.size()) - 1);
  }
  m_position = next;
  m_loadingPath = paths.at(next);
  const QSize bounds = size().isEmpty() ? parentWidget()->size() : size();
  m_loader.setFuture(QtConcurrent::run([path = m_loadingPath, bounds] {
    auto decoded = DecodeImageFileScaled(path, bounds);
    return decoded ? *decoded : QImage();
  }));
}

void PreviewSlideshow::loaded() {
  if (!m_slide->isActive() && !isVisible()) {
    return; // stopped meanwhile
  }
  const QImage image = m_loader.result();
  if (image.isNull()) {
    return; // a missing or broken file is passed over; the next tick goes on
  }
  // The first slide has no predecessor and fades in from black.
  m_previous = isVisible() ? m_current : QImage();
  m_current = image;
  m_shownPath = m_loadingPath;
  if (!isVisible()) {
    setGeometry(parentWidget()->rect());
    show();
    raise();
  }
  // Reset before the fade starts, so a repaint in between cannot show the new picture at full
  // strength.
  m_blend = 0.0;
  m_fade->stop();
  m_fade->start();
}

void PreviewSlideshow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const auto draw = [&](const QImage& image, double opacity) {
    if (image.isNull() || opacity <= 0) {
      return;
    }
    painter.setOpacity(opacity);
    painter.drawImage(FitIntoBox(image.width(), image.height(), width(), height()), image);
  };
  // At a blend of 0.25 the old picture is drawn at 0.75 and the new one over it at 0.25.
  draw(m_previous, 1.0 - m_blend);
  draw(m_current, m_blend);
}

void PreviewSlideshow::mousePressEvent(QMouseEvent* event) {
  event->accept();
  noteInput();
}
