#pragma once

#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;

// The upload progress panel pnlFTP: the overall bar counts finished uploads against the
// queue length, the file bar and label show the current upload. UI thread only.
class UploadProgressPanel final {
public:
  UploadProgressPanel(QProgressBar* overall, QProgressBar* file, QLabel* label);

  // " name   上传进度 :  05%": the remote file name and its percentage, at least two digits.
  [[nodiscard]] static QString progressText(const QString& remoteName, int percent);

  void showTask(const QString& remoteName, int percent, bool done);
  // One upload finished; the bar starts again from 0 once it is full.
  void advanceOverall();
  void setOverallMaximum(int queueLength);
  // The overall bar's maximum for a queue of this length; an empty queue keeps it at 1, since a
  // bar whose maximum is 0 runs as a busy indicator for as long as it stays so.
  static void setOverallMaximum(QProgressBar* overall, int queueLength);
  void reset();

private:
  QPointer<QProgressBar> m_overall;
  QPointer<QProgressBar> m_file;
  QPointer<QLabel> m_label;
};
