#include "OperationLog.h"

#include "ClientConfig.h"
#include "FtpInfo.h"
#include "LogDocument.h"
#include "LogSaver.h"
#include "TLoadLogData.h"
#include "ProgramFolder.h"
#include "UserInfo.h"
#include "XmlDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QReadLocker>
#include <QThread>

#include <utility>

namespace {

struct Seams {
  QMutex mutex;
  std::function<QDateTime()> clock;
  std::function<bool()> enabled;
};

Seams& seams() {
  static Seams instance;
  return instance;
}

QDateTime now() {
  std::function<QDateTime()> clock;
  {
    const QMutexLocker lock(&seams().mutex);
    clock = seams().clock;
  }
  return clock ? clock() : QDateTime::currentDateTime();
}

// EnableSystemLog is written only by the UI thread, which may therefore read it without the
// configuration lock (and so also while it holds the write lock). Other threads take the read lock.
bool systemLogSetting() {
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || app->thread() == QThread::currentThread()) {
    return ClientConfig().EnableSystemLog;
  }
  const QReadLocker lock(&ClientConfigLock());
  return ClientConfig().EnableSystemLog;
}

bool loggingEnabled() {
  std::function<bool()> enabled;
  {
    const QMutexLocker lock(&seams().mutex);
    enabled = seams().enabled;
  }
  return enabled ? enabled() : systemLogSetting();
}

// Serialises whole-file work on the daily file (save, load, read for upload), so a slow
// save with an older snapshot cannot land after a newer one, and a load reads a whole file.
QMutex& fileMutex() {
  static QMutex mutex;
  return mutex;
}

QString logFile(const QDate& date) { return ProgramFolder() + LogFileName(date); }

// Set by ExpectLogLoad until the announced load has read today's file, by the log loader
// (LoadExpectedLog) or by the first save, whichever comes first; fileMutex.
bool& loadExpected() {
  static bool expected = false;
  return expected;
}

// fileMutex held.
void loadLocked(const QDate& date) {
  QFile file(logFile(date));
  if (!file.open(QIODevice::ReadOnly)) {
    return;
  }
  LogEntries().append(LogDocument::read(file.readAll()));
}

void saveLog(const QDate& date) {
  const QMutexLocker lock(&fileMutex());
  if (loadExpected()) {
    loadExpected() = false;
    loadLocked(date);
  }
  const XmlElement document = LogDocument::build(LogEntries().snapshot());
  Xml::writeFile(logFile(date), document, XmlEncoding::Gb2312);
}

} // namespace

LogList& LogEntries() {
  static LogList entries;
  return entries;
}

QString LogFileName(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"); }

QString TodayLogFile() { return logFile(now().date()); }

void SetLogClock(std::function<QDateTime()> clock) {
  const QMutexLocker lock(&seams().mutex);
  seams().clock = std::move(clock);
}

void SetLogEnabledQuery(std::function<bool()> enabled) {
  const QMutexLocker lock(&seams().mutex);
  seams().enabled = std::move(enabled);
}

void AddLog(const QString& Action, const QString& Nodes, quint8 Success) {
  if (!loggingEnabled()) {
    return;
  }
  const QTime time = now().time();
  LogEntries().append(TLogInfo{QTime(time.hour(), time.minute(), time.second()), Action, Nodes, Success});
}

void SaveLog() { saveLog(now().date()); }

namespace {

LogSaver& logSaver() {
  static LogSaver saver([] { SaveLog(); });
  return saver;
}

} // namespace

void RequestLogSave() { logSaver().request(); }

void FlushLogSaves() { logSaver().flush(); }

void LoadLog() {
  const QDate date = now().date();
  const QMutexLocker lock(&fileMutex());
  loadLocked(date);
}

void ExpectLogLoad() {
  const QMutexLocker lock(&fileMutex());
  loadExpected() = true;
}

void LoadExpectedLog() {
  const QDate date = now().date();
  const QMutexLocker lock(&fileMutex());
  if (loadExpected()) {
    loadExpected() = false;
    loadLocked(date);
  }
}

void ClearLogList() { LogEntries().clear(); }

void DeleteOldLogs() {
  const QString today = LogFileName(now().date());
  QDir folder(ProgramFolder());
  const QStringList names = folder.entryList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    if (name != today) {
      folder.remove(name);
    }
  }
}

bool UploadLog(const FtpEndpoint& endpoint, const QString& mid, const FtpOptions& options) {
  // One date for the file and the remote folder, even if midnight passes meanwhile.
  const QDate date = now().date();
  saveLog(date);
  QByteArray bytes;
  {
    const QMutexLocker lock(&fileMutex());
    QFile file(logFile(date));
    if (!file.open(QIODevice::ReadOnly)) {
      return false;
    }
    bytes = file.readAll();
  }
  FtpOptions passive = options;
  passive.passive = true;
  const FtpClient client(endpoint, passive);
  const QString remoteDir = QStringLiteral("log/") + date.toString(QStringLiteral("yyyy-MM-dd")) + u'/';
  return client.storeFile(remoteDir, mid + QStringLiteral(".xml"), bytes).ok();
}

bool UploadLog() {
  // The FTP settings are fixed at start-up and read-only afterwards.
  const TFtpInfo& ftp = FtpInfo();
  return UploadLog(FtpEndpoint{ftp.host, ftp.port, ftp.user, ftp.password}, UserInfoSnapshot().mid);
}
