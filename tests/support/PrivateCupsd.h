#pragma once

#include <QString>
#include <QTemporaryDir>

#include <chrono>

// A private CUPS scheduler for one test program (tests/support/private-cupsd.sh): its own
// configuration, spool and socket in a temporary folder. While it runs, CUPS_SERVER and
// this thread's libcups point at it, so lp*, libcups and Qt see only its queues.
// start() reports why it failed; tests assert on it rather than skip, so a machine that
// cannot run cupsd shows up as a failure.
class PrivateCupsd final {
public:
  PrivateCupsd();
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  bool start();
  void stop();
  [[nodiscard]] const QString& error() const { return m_error; }
  [[nodiscard]] QString folder() const { return m_dir.path(); }
  [[nodiscard]] QString socketPath() const { return m_dir.filePath(QStringLiteral("cups.sock")); }

  // The first driver model of `lpinfo -m` whose line contains `text`; empty when none.
  [[nodiscard]] QString findModel(const QString& text);
  // lpadmin -p queue -E -v deviceUri -m model; false (with error()) when it fails.
  bool addQueue(const QString& queue, const QString& deviceUri, const QString& model);
  // Waits until the queue has no pending or processing job.
  bool waitUntilIdle(const QString& queue, std::chrono::milliseconds deadline = std::chrono::seconds(60));
  // Every job the queue ever received (pending, finished or stopped); -1 when they cannot be listed.
  [[nodiscard]] int jobCount(const QString& queue);

  // Runs a program with CUPS_SERVER set; its exit code, or -1 when it could not run.
  int run(const QString& program, const QStringList& arguments, QString* output = nullptr);

private:
  QTemporaryDir m_dir;
  QString m_error;
  bool m_running = false;
};
