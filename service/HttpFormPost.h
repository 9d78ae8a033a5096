#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One form post to the maker's service (or a GET of a picture it names), the way every client of it posts: HTTP/1.1, cookies
// accepted, "Accept-Charset: utf-8" and a form Content-Type. A fresh libcurl handle per call,
// so any thread may call it at once with others; blocks until done or timed out.
struct HttpPostRequest {
  QString url;           // http:// or https://; nothing else is accepted
  QByteArray body;       // sent as it is (may be empty)
  QString cookie;        // "name=value" sent as the Cookie header; empty: none
  int readTimeoutMs = 0; // no byte received for this long ends the request; 0: no time-out
  // A GET without a body instead of the post (downloads of pictures the service names).
  bool get = false;
  // When not empty: these request headers ("Name: value") instead of the form's two.
  QList<QByteArray> headers;
  // A reply body longer than this ends the request as failed; 0: no limit.
  qint64 maxBodyBytes = 0;
};

struct HttpPostResult {
  int curlCode = 0;      // CURLcode; 0 when a reply arrived
  long status = 0;       // HTTP status of the reply
  QByteArray body;
  QStringList cookies;   // "name=value" of every cookie the handle holds afterwards
  QString errorText;     // why it failed; never holds the body or the cookie

  // A reply with a success status arrived.
  [[nodiscard]] bool ok() const { return curlCode == 0 && status >= 200 && status < 400; }
};

[[nodiscard]] HttpPostResult HttpFormPost(const HttpPostRequest& request);
