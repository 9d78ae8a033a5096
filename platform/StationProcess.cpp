#include "StationProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <sys/types.h>

namespace StationProcess {
namespace {

// Gone, or a zombie waiting for its parent: either way it no longer runs.
bool hasEnded(qint64 pid, const QString& procRoot) {
  QFile stat(procRoot + u'/' + QString::number(pid) + QStringLiteral("/stat"));
  if (!stat.open(QIODevice::ReadOnly)) {
    return true;
  }
  const QByteArray text = stat.readAll();
  // "pid (name) S ...": the state follows the last ')', since a name may hold one.
  const qsizetype close = text.lastIndexOf(')');
  return close < 0 || text.mid(close + 2, 1) == "Z";
}

bool waitEnded(qint64 pid, std::chrono::milliseconds timeout, const QString& procRoot) {
  QDeadlineTimer deadline(timeout);
  while (!hasEnded(pid, procRoot)) {
    if (deadline.hasExpired()) {
      return false;
    }
    QThread::msleep(20);
  }
  return true;
}

} // namespace

QList<qint64> Running(const QString& executablePath, const QString& procRoot) {
  // The kernel names the executable by its real path.
  const QFileInfo info(executablePath);
  const QString wanted = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
  QList<qint64> found;
  const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  QList<qint64> pids;
  for (const QString& entry : entries) {
    bool isNumber = false;
    const qint64 pid = entry.toLongLong(&isNumber);
    if (isNumber) {
      pids.append(pid);
    }
  }
  std::sort(pids.begin(), pids.end());
  for (const qint64 pid : pids) {
    // The link names the executable the process runs; unreadable for other users' processes.
    const QString exe = QFile::symLinkTarget(procRoot + u'/' + QString::number(pid) + QStringLiteral("/exe"));
    if (!exe.isEmpty() && exe == wanted && !hasEnded(pid, procRoot)) {
      found.append(pid);
    }
  }
  return found;
}

bool End(qint64 pid, std::chrono::milliseconds grace, const QString& procRoot) {
  if (pid <= 1 || hasEnded(pid, procRoot)) {
    return true;
  }
  if (::kill(pid_t(pid), SIGTERM) != 0) {
    return hasEnded(pid, procRoot);
  }
  if (waitEnded(pid, grace, procRoot)) {
    return true;
  }
  ::kill(pid_t(pid), SIGKILL);
  return waitEnded(pid, std::chrono::seconds(5), procRoot);
}

} // namespace StationProcess
