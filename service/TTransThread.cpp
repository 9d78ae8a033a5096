/*
 * Uploads queued files over FTP, one at a time, on the thread of m_loop. AddTransTask appends a
 * task and wakes the loop; processNext walks the list from its end to its front, and handle
 * decides for one task whether it is skipped, handed to the offline store or transferred. The
 * worker changes a private copy, and report writes that copy's State, Progress and Size back into
 * the queued task before telling the window. A task leaves the list when handle returns true;
 * otherwise the next walk meets it again.
 */
#include "TTransThread.h"

#include "ClientConfig.h"
#include "FtpClient.h"
#include "IOfflineHandOver.h"
#include "MessageTarget.h"
#include "RoundHalfEven.h"
#include "UploadCompress.h"

#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

namespace {

// Failures of the login itself, as opposed to changing into or creating the folder.
bool isConnectFailure(const FtpResult& result) {
  // These two codes mean that the server answered but refused the folder. Any other code, a
  // timeout included, counts as a connect failure; the answer only picks the log text.
  return result.curlCode != CURLE_REMOTE_ACCESS_DENIED && result.curlCode != CURLE_FTP_COULDNT_RETR_FILE;
}

} // namespace

TTransThread::TTransThread(Dependencies dependencies)
    : m_deps(std::move(dependencies)), m_loop(QStringLiteral("TTransThread"), [this] { return processNext(); }) {
  // Filled in here so that handle can call isOffline without testing for an empty function.
  if (!m_deps.isOffline) {
    m_deps.isOffline = [] { return ClientConfigSnapshot().UserState == 1; };
  }
  setMode(m_deps.mode);
}

// Automatic leaves m_client as it is, so the running alternation goes on; any other value but
// ClientB selects client A.
void TTransThread::setMode(int mode) {
  m_mode = mode;
  if (mode != Automatic) {
    m_client = mode == ClientB ? 1 : 0;
  }
}

void TTransThread::AddTransTask(const UploadTask& task, bool journal) {
  // The handler runs before the task enters the list, so it has returned before the worker can
  // take up and finish the task. It runs outside m_lock.
  if (m_onAdd) {
    m_onAdd(task, journal);
  }
  {
    QMutexLocker locker(&m_lock);
    m_tasks.push_back(std::make_shared<UploadTask>(task));
  }
  m_loop.wake();
}

int TTransThread::Count() const {
  QMutexLocker locker(&m_lock);
  return int(m_tasks.size());
}

QList<UploadTask> TTransThread::tasks() const {
  QMutexLocker locker(&m_lock);
  QList<UploadTask> copies;
  for (const TaskPointer& task : m_tasks) {
    copies.append(*task);
  }
  return copies;
}

// The shared pointer keeps the task alive after the lock is released. An index outside the list
// gives null, which ends the walk in processNext.
TTransThread::TaskPointer TTransThread::taskAt(int index) const {
  QMutexLocker locker(&m_lock);
  return index >= 0 && index < int(m_tasks.size()) ? m_tasks[size_t(index)] : nullptr;
}

void TTransThread::remove(const TaskPointer& task) {
  QMutexLocker locker(&m_lock);
  // Compares pointers, so another queued task with the same contents stays.
  std::erase(m_tasks, task);
}

void TTransThread::log(const QString& action, const QString& detail, bool success) const {
  if (m_deps.addLog) {
    m_deps.addLog(action, detail, success);
  } else {
    AddLog(action, detail, success ? 1 : 0);
  }
}

void TTransThread::report(const TaskPointer& queued, UploadTask& work, int wParam) {
  {
    // The lock ends before the message is sent: the receiver may call Count or tasks, which take
    // the same non-recursive mutex.
    QMutexLocker locker(&m_lock);
    queued->State = work.State;
    queued->Progress = work.Progress;
    queued->Size = work.Size;
  }
  if (m_deps.target != nullptr) {
    const UploadTask& shown = work;
    m_deps.target->send(WindowMessage::WM_FTP_TASK, wParam, MessagePayload::fromRecord(shown));
  }
}

// Each call does one step. With three tasks a walk starts at index 2 and goes on to 1 and 0;
// removing index 2 does not shift the others, and a task added meanwhile lands behind the walk and
// waits for the next one. True asks for another call, false means the list was empty.
bool TTransThread::processNext() {
  if (!m_inWalk) {
    const int pending = Count();
    if (pending == 0) {
      if (m_deps.target != nullptr) {
        m_deps.target->send(WindowMessage::WM_FTP_IDLE, 0, {});
      }
      return false;
    }
    m_inWalk = true;
    m_index = pending - 1;
    return true;
  }
  m_loop.pause(m_deps.beforeTask);
  // Tested after the pause, so an end requested during the wait starts no further transfer.
  const TaskPointer task = m_loop.endRequested() ? nullptr : taskAt(m_index);
  if (task == nullptr) {
    m_inWalk = false;
    return true;
  }
  if (handle(task)) {
    remove(task);
  }
  if (--m_index < 0) {
    m_inWalk = false;
  }
  return true;
}

bool TTransThread::handOverOffline(const TaskPointer& queued, UploadTask& work) {
  // When the store does not take the task it stays queued, and no finished message goes out.
  if (!m_deps.offline->addFileTransfer(work)) {
    return false;
  }
  report(queued, work, 1);
  return true;
}

bool TTransThread::handle(const TaskPointer& queued) {
  UploadTask work;
  {
    QMutexLocker locker(&m_lock);
    work = *queued;
  }
  // A skipped task stays in the list, so Count does not reach zero and WM_FTP_IDLE is not sent
  // while one is left.
  if (work.Skip != 0) {
    return false;
  }
  if (m_deps.offline != nullptr && m_deps.isOffline()) {
    return handOverOffline(queued, work);
  }
  if (!QFileInfo::exists(work.LocalFile)) {
    report(queued, work, 1);
    return true;
  }
  work.State = 0;
  report(queued, work, 0);
  // Read once: a mode or client change during the transfer applies to a later task, not to this
  // one halfway through.
  const int client = m_client.load();
  const Outcome outcome = transfer(queued, work, client);
  if (outcome == Outcome::Uploaded) {
    work.State = 4;
    work.Progress = 100;
    log(QStringLiteral("上传文件：") + work.FileName + QStringLiteral("；目标文件：") + work.DestFile, kLogSucceeded,
        true);
    report(queued, work, 1);
    return true;
  }
  work.State = 2;
  report(queued, work, 0);
  // The server is not at fault here, so the client is not switched and no network error is sent.
  if (outcome == Outcome::LocalFailure) {
    return false;
  }
  if (m_mode == Automatic) {
    m_client = 1 - client;
  }
  if (m_deps.target != nullptr) {
    m_deps.target->send(WindowMessage::WM_NET_ERROR, 0, {});
  }
  // The window may have gone offline while it handled the error.
  if (m_deps.offline != nullptr && m_deps.isOffline()) {
    return handOverOffline(queued, work);
  }
  return false;
}

std::optional<QByteArray> TTransThread::prepareData(const UploadTask& work) {
  QFile file(work.LocalFile);
  // isFile keeps out a folder, which would pass the exists test in handle.
  if (!QFileInfo(work.LocalFile).isFile() || !file.open(QIODevice::ReadOnly)) {
    log(QStringLiteral("打开本地文件失败 :") + work.FileName, kLogFailed, false);
    return std::nullopt;
  }
  QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    log(QStringLiteral("打开本地文件失败 :") + work.FileName, kLogFailed, false);
    return std::nullopt;
  }
  if (work.Compress == 0) {
    return data;
  }
  auto compressed = CompressForUpload(data, work);
  if (!compressed) {
    log(QStringLiteral("压缩图片失败:") + work.FileName, kLogFailed, false);
    return std::nullopt;
  }
  return std::move(*compressed);
}

TTransThread::Outcome TTransThread::transfer(const TaskPointer& queued, UploadTask& work, int client) {
  const bool clientA = client == 0;
  FtpEndpoint endpoint = m_deps.server;
  if (!clientA) {
    endpoint.port = m_deps.clientBPort;
  }
  // Declared before the progress callback, which captures it by reference. It stays 0 until the
  // data is ready, and the callback then reports 0 percent instead of dividing by zero.
  qint64 total = 0;
  FtpOptions options;
  options.passive = true;
  options.createMissingDirs = true;
  // One login for the whole task: entering the folder, SIZE, DELE and the upload.
  options.keepConnection = true;
  const int timeoutMs = clientA ? m_deps.clientATimeoutMs : m_deps.clientBTimeoutMs;
  options.connectTimeoutMs = timeoutMs;
  // Rounds up to whole seconds, at least one: 3000 ms gives 3, 3500 ms gives 4.
  options.readTimeoutSec = qMax(1, (timeoutMs + 999) / 1000);
  options.progress = [this, &queued, &work, &total](qint64 sent, qint64) {
    const int percent = total > 0 ? int(roundHalfEven(double(sent) * 100.0 / double(total))) : 0;
    // Only a changed percentage is reported: with 200 bytes in total, 50 sent gives 25.
    if (percent != work.Progress) {
      work.Progress = percent;
      report(queued, work, 0);
    }
    return !m_loop.endRequested();
  };
  const FtpClient ftp(endpoint, options);

  // Logging in and changing into the folder come first, so that a server that is down costs
  // no decoding and compressing.
  const FtpResult entered = ftp.enterFolder(work.DestPath);
  if (!entered.ok()) {
    if (clientA) {
      log((isConnectFailure(entered) ? QStringLiteral("连接FTP失败，") : QStringLiteral("创建目录失败，")) +
              entered.errorText,
          kLogFailed, false);
    } else if (isConnectFailure(entered)) {
      log(QStringLiteral("连接FTP失败,ICS模式，目标文件：") + work.DestPath, kLogFailed, false);
    } else {
      log(QStringLiteral("上传文件：") + work.FileName + QStringLiteral("，目标文件夹：") + work.DestPath,
          QStringLiteral("操作失败 创建目录失败，ICS模式"), false);
    }
    return Outcome::Failed;
  }
  std::optional<QByteArray> data = prepareData(work);
  if (!data) {
    return Outcome::LocalFailure;
  }
  work.Size = data->size();
  total = work.Size;
  work.Progress = 0;

  FtpResult sent;
  if (clientA) {
    // Client A appends, so a file left under this name must go first or the new data would follow
    // the old. A size error other than "not found" goes into sent and thereby skips the upload.
    const FtpResult size = ftp.remoteSize(work.DestPath, work.FileName);
    if (size.ok()) {
      sent = ftp.deleteFile(work.DestPath + u'/' + work.FileName);
    } else if (!size.notFound()) {
      sent = size;
    }
    if (sent.ok()) {
      work.State = 1;
      report(queued, work, 0);
      sent = ftp.appendFile(work.DestPath, work.FileName, *data);
    }
  } else {
    work.State = 1;
    report(queued, work, 0);
    sent = ftp.storeFile(work.DestPath, work.FileName, *data);
  }
  // Only a transfer that reports every byte sent counts as done.
  if (!sent.ok() || sent.bytesSent <= 0 || sent.bytesSent < total) {
    if (clientA) {
      log(QStringLiteral("上传文件：") + work.FileName, QStringLiteral("操作失败  网络异常，IDFTP模式"), false);
    } else {
      log(QStringLiteral("上传文件：") + work.FileName + QStringLiteral("，目标文件： ") + work.FileName,
          QStringLiteral("操作失败 网络异常，ICS模式"), false);
    }
    // An empty file ends here too, since zero bytes sent does not count as done.
    return Outcome::Failed;
  }
  return Outcome::Uploaded;
}
