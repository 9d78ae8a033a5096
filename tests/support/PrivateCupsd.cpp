/*
 * Starts and stops a CUPS scheduler through a shell script and drives it with the CUPS
 * command-line tools and libcups. start() must succeed before the queue methods are used, since it
 * points the environment and libcups at the private socket; stop() undoes both. Child programs go
 * through run(), which turns their failures into error(), while the job queries ask libcups
 * directly.
 */
#include "PrivateCupsd.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>

#ifndef ORTIVO_PRIVATE_CUPSD_SCRIPT
#error "ORTIVO_PRIVATE_CUPSD_SCRIPT must name tests/support/private-cupsd.sh"
#endif

PrivateCupsd::PrivateCupsd() = default;

PrivateCupsd::~PrivateCupsd() { stop(); }

int PrivateCupsd::run(const QString& program, const QStringList& arguments, QString* output) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  // A program that does not start, or runs longer than 60 seconds, is killed and gives -1, with
  // *output left untouched.
  if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
    m_error = program + QStringLiteral(": ") + process.errorString();
    process.kill();
    process.waitForFinished(1000);
    return -1;
  }
  const QString text = QString::fromLocal8Bit(process.readAll());
  // Filled before the exit code is looked at, so the caller also gets the text of a program that
  // failed.
  if (output != nullptr) {
    *output = text;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    m_error = program + u' ' + arguments.join(u' ') + QStringLiteral(" failed:\n") + text;
    // A crash has no usable exit code and becomes -1; a normal exit with code 1 returns 1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
  return 0;
}

bool PrivateCupsd::start() {
  if (!m_dir.isValid()) {
    m_error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
    return false;
  }
  if (run(QStringLiteral("/bin/sh"),
          {QStringLiteral(ORTIVO_PRIVATE_CUPSD_SCRIPT), QStringLiteral("start"), m_dir.path()}) != 0) {
    return false;
  }
  // Set after the script succeeded, so stop() does nothing after a failed start.
  m_running = true;
  // Children started by run() inherit the variable, which is how lpinfo and lpadmin reach this
  // scheduler.
  qputenv("CUPS_SERVER", socketPath().toLocal8Bit());
  // libcups caches the server per thread; this thread may have asked before.
  cupsSetServer(socketPath().toLocal8Bit().constData());
  return true;
}

void PrivateCupsd::stop() {
  if (!m_running) {
    return;
  }
  m_running = false;
  // Runs while CUPS_SERVER is still set; the default server comes back afterwards.
  run(QStringLiteral("/bin/sh"), {QStringLiteral(ORTIVO_PRIVATE_CUPSD_SCRIPT), QStringLiteral("stop"), m_dir.path()});
  qunsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
}

QString PrivateCupsd::findModel(const QString& text) {
  QString output;
  if (run(QStringLiteral("lpinfo"), {QStringLiteral("-m")}, &output) != 0) {
    return {};
  }
  for (const QString& line : output.split(u'\n')) {
    if (line.contains(text)) {
      return line.section(u' ', 0, 0);
    }
  }
  m_error = QStringLiteral("lpinfo -m lists no model with ") + text;
  return {};
}

bool PrivateCupsd::addQueue(const QString& queue, const QString& deviceUri, const QString& model) {
  // After -p, the option -E enables the queue and lets it accept jobs; placed before -p it would
  // ask for encryption instead.
  return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                                         deviceUri, QStringLiteral("-m"), model}) == 0;
}

int PrivateCupsd::jobCount(const QString& queue) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
  // A failed query returns -1, which must not reach cupsFreeJobs() as a count.
  cupsFreeJobs(std::max(count, 0), jobs);
  return count;
}

// Polls every 50 ms. A queue without active jobs returns true at once, so the job must be
// submitted before this call.
bool PrivateCupsd::waitUntilIdle(const QString& queue, std::chrono::milliseconds deadline) {
  QElapsedTimer timer;
  timer.start();
  const QByteArray name = queue.toUtf8();
  while (true) {
    cups_job_t* jobs = nullptr;
    const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(std::max(active, 0), jobs);
    if (active < 0) {
      m_error = QStringLiteral("the jobs of %1 cannot be listed: %2").arg(queue, QString::fromUtf8(cupsLastErrorString()));
      return false;
    }
    if (active == 0) {
      return true;
    }
    // Checked after the query, so even a deadline of zero asks the scheduler once.
    if (timer.elapsed() > deadline.count()) {
      m_error = QStringLiteral("jobs of %1 still pending after %2 ms").arg(queue).arg(deadline.count());
      return false;
    }
    QThread::msleep(50);
  }
}
