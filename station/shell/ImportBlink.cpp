/*
 * Toggles the import panel between the finished text and blank on a timer, then leaves the text
 * standing. Calling start during a blink resets the counter and begins the count anew.
 */
#include "shell/ImportBlink.h"

#include "shell/StationStatusBar.h"

#include <QTimer>

ImportBlink::ImportBlink(StationStatusBar* statusBar, int intervalMs, QObject* parent)
    : QObject(parent), m_statusBar(statusBar), m_timer(new QTimer(this)) {
  m_timer->setObjectName(QStringLiteral("tmrImport"));
  m_timer->setInterval(intervalMs);
  connect(m_timer, &QTimer::timeout, this, &ImportBlink::tick);
}

void ImportBlink::start() {
  m_counter = kBlinks;
  m_timer->start();
}

void ImportBlink::tick() {
  if (m_statusBar == nullptr) {
    m_timer->stop();
    return;
  }
  const QString done = StatusTexts::importDone();
  const bool shown = m_statusBar->panelText(StatusPanel::Import) == done;
  m_statusBar->setPanelText(StatusPanel::Import, shown ? QString() : done);
  // The counter goes from 20 down to 0, so the 21st tick ends the blink. The text is set outright
  // because the toggle above may just have blanked it.
  if (m_counter <= 0) {
    m_timer->stop();
    m_statusBar->setPanelText(StatusPanel::Import, done);
  }
  --m_counter;
}
