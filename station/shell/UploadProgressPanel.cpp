/*
 * Drives two progress bars and a label for an upload queue: showTask presents the current file,
 * and advanceOverall counts one finished upload. The widgets are not owned, and the member calls
 * that use them expect them to be alive; the static setOverallMaximum accepts null.
 */
#include "shell/UploadProgressPanel.h"

#include <QLabel>
#include <QProgressBar>

UploadProgressPanel::UploadProgressPanel(QProgressBar* overall, QProgressBar* file, QLabel* label)
    : m_overall(overall), m_file(file), m_label(label) {}

QString UploadProgressPanel::progressText(const QString& remoteName, int percent) {
  return QStringLiteral(" %1   上传进度 :  %2%").arg(remoteName).arg(percent, 2, 10, QLatin1Char('0'));
}

void UploadProgressPanel::showTask(const QString& remoteName, int percent, bool done) {
  if (done) {
    m_label->clear();
  } else {
    m_label->setText(progressText(remoteName, percent));
    // QProgressBar ignores a value outside its range, so percent is clamped for the bar; the text
    // shows it as given.
    m_file->setValue(qBound(0, percent, 100));
  }
  // repaint draws at once, so the new text appears even if the caller does not return to the event
  // loop soon.
  m_label->repaint();
}

void UploadProgressPanel::advanceOverall() {
  const int next = m_overall->value() + 1;
  // With a maximum of 3 the value runs 0, 1, 2 and back to 0.
  m_overall->setValue(next >= m_overall->maximum() ? 0 : next);
}

void UploadProgressPanel::setOverallMaximum(int queueLength) { setOverallMaximum(m_overall, queueLength); }

void UploadProgressPanel::setOverallMaximum(QProgressBar* overall, int queueLength) {
  if (overall != nullptr) {
    overall->setMaximum(qMax(1, queueLength));
  }
}

void UploadProgressPanel::reset() {
  m_overall->setValue(0);
  m_file->setValue(0);
  m_label->clear();
}
