/*
 * Sends service requests on detached threads and reports their outcome to a MessageTarget. Start
 * announces the request on the calling thread, counts it and spawns a thread that executes Run;
 * Run builds the request, posts it, updates the login cookies and sends the reply. The
 * process-wide count behind running() is what WaitForIdle watches, so it must cover a request from
 * before its thread exists until after its reply was sent.
 */
#include "TDataTrans.h"

#include "HttpFormPost.h"
#include "MessageTarget.h"
#include "OperationLog.h"
#include "SessionCookies.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <thread>

Q_LOGGING_CATEGORY(lcRequest, "ortivo.service.request")

namespace {

// The requests that run, so the program can wait for them before it tears down their targets.
struct Running {
  std::mutex lock;
  std::condition_variable changed;
  int count = 0;
};

Running& running() {
  static Running r;
  return r;
}

} // namespace

QByteArray RequestBody(const QString& parameters) {
  // Split at '&' and joined again by '&' is the text itself: the fields go out exactly as the
  // caller encoded them.
  return parameters.trimmed().toUtf8();
}

void TDataTrans::Start(MessageTarget* target, RequestKind kind, const QString& parameters) {
  Start(target, kind, parameters, Options{});
}

void TDataTrans::Start(MessageTarget* target, RequestKind kind, const QString& parameters, Options options) {
  if (target != nullptr) {
    target->send(WindowMessage::WM_HTTP_START, 0, MessagePayload::fromNumber(0));
  }
  {
    const std::lock_guard guard(running().lock);
    // Counted before the thread is created: otherwise a WaitForIdle() right after Start() could
    // see zero and let the target be destroyed under a request about to run.
    ++running().count;
  }
  // Everything but the target pointer is captured by value, because the detached thread outlives
  // this call and its arguments.
  std::thread([target, kind, parameters, options = std::move(options)] {
    Run(target, kind, parameters, options);
    const std::lock_guard guard(running().lock);
    --running().count;
    running().changed.notify_all();
  }).detach();
}

void TDataTrans::Run(MessageTarget* target, RequestKind kind, const QString& parameters, const Options& options) {
  const TServiceSettings settings = options.settings ? options.settings() : ServiceSettings();
  const RequestKindInfo info = KindInfo(kind);
  HttpPostRequest request;
  request.url = RequestUrl(kind, parameters, settings);
  request.readTimeoutMs = options.readTimeoutMs;
  // A login obtains the cookie and the SMS request goes to another service, so neither carries the
  // session's.
  if (kind != RequestKind::Login && kind != RequestKind::SmsCode) {
    request.cookie = SessionCookies().first();
  }
  if (PostsBody(kind)) {
    request.body = RequestBody(parameters);
  }

  const HttpPostResult result = HttpFormPost(request);
  if (kind == RequestKind::Login) {
    // Done before the result is examined, so a failed login also replaces the cookies with
    // whatever its result holds.
    SessionCookies().replace(result.cookies);
  }
  if (!result.ok()) {
    // The reason goes to the debug log only: the URL of the SMS gateway carries its account.
    qCInfo(lcRequest) << "request of kind" << static_cast<int>(kind) << "failed:" << result.errorText;
    AddLog(info.logLabel + QStringLiteral("通讯异常！"), QStringLiteral("操作失败 网络异常!"), 0);
    if (target != nullptr) {
      target->send(WindowMessage::WM_HTTP_REPLY, 0, MessagePayload::fromText(info.failureText));
    }
    return;
  }
  if (kind != RequestKind::SmsCode && target != nullptr) {
    target->send(WindowMessage::WM_HTTP_REPLY, 1, MessagePayload::fromText(QString::fromUtf8(result.body)));
  }
}

bool TDataTrans::WaitForIdle(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  const bool hasEvents = QCoreApplication::instance() != nullptr &&
                         QThread::currentThread() == QCoreApplication::instance()->thread();
  while (true) {
    {
      std::unique_lock guard(running().lock);
      // The count is tested before the deadline, so a timeout of 0 still returns true when nothing
      // runs.
      if (running().count == 0) {
        return true;
      }
      if (deadline.hasExpired()) {
        return false;
      }
      // The application's thread waits in short slices of 10 ms because it must get back to its
      // events; other threads are woken by the notification or look again after 100 ms.
      running().changed.wait_for(guard, std::chrono::milliseconds(hasEvents ? 10 : 100));
    }
    if (hasEvents) {
      // Runs without the lock: a handler called from here may start another request, and Start()
      // takes the same lock.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  }
}

int TDataTrans::RunningCount() {
  const std::lock_guard guard(running().lock);
  return running().count;
}

ServiceRequester DefaultServiceRequester() {
  return [](MessageTarget* target, RequestKind kind, const QString& parameters) {
    TDataTrans::Start(target, kind, parameters);
  };
}
