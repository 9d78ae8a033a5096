#pragma once

#include "RequestKind.h"
#include "ServiceSettings.h"

#include <QString>

#include <functional>

class MessageTarget;

// One request to the maker's service (or the SMS gateway), on a thread of its own that ends
// when the reply has been delivered. The creating thread gets WM_HTTP_START before Start()
// returns; the request thread reports WM_HTTP_REPLY (wParam 1 reply text, 0 the kind's failure
// text; nothing for a successful SMS request). A login replaces the process-wide login cookies
// (SessionCookies) before its reply is delivered, so a request the reply handler starts already
// carries the new cookie.
//
// Nobody owns a running request and it cannot be cancelled. The target must outlive it: a
// window that closes its port before it goes away, and the program waits for WaitForIdle()
// before the ports are destroyed.
class TDataTrans final {
public:
  static constexpr int kReadTimeoutMs = 5000;

  struct Options {
    int readTimeoutMs = kReadTimeoutMs;
    // Where the service is; the "service" settings unless replaced.
    std::function<TServiceSettings()> settings;
  };

  TDataTrans() = delete;

  static void Start(MessageTarget* target, RequestKind kind, const QString& parameters);
  static void Start(MessageTarget* target, RequestKind kind, const QString& parameters, Options options);

  // One request on the calling thread: what the request thread runs.
  static void Run(MessageTarget* target, RequestKind kind, const QString& parameters, const Options& options);

  // Waits until no request runs, letting the calling thread's events run meanwhile (a request
  // may be waiting for its reply handler there). False when some still run at the deadline.
  [[nodiscard]] static bool WaitForIdle(int timeoutMs);
  [[nodiscard]] static int RunningCount();
};

// The body of a request from its parameter string: the fields as the caller joined them with
// '&', no further encoding, blanks around the whole removed.
[[nodiscard]] QByteArray RequestBody(const QString& parameters);

// A ServiceRequester that windows are given instead of calling TDataTrans themselves, so tests
// can point them elsewhere.
using ServiceRequester = std::function<void(MessageTarget* target, RequestKind kind, const QString& parameters)>;
[[nodiscard]] ServiceRequester DefaultServiceRequester();
