/*
 * Carries out one HTTP request through libcurl on the calling thread. The entry function refuses
 * foreign schemes, sets up a new easy handle and runs the transfer, during which libcurl calls
 * back for arriving body bytes and for the silence check. Both callbacks reach structures on the
 * entry function's stack through raw pointers, so these have to stay alive until the transfer
 * returns. Status, cookies and error text are then gathered from the same handle before it is
 * released.
 */
#include "HttpFormPost.h"

#include <QElapsedTimer>

#include <curl/curl.h>

#include <memory>

namespace {

void ensureCurlInitialised() {
  // curl_global_init is not thread-safe; a function-local static runs it exactly once.
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  Q_UNUSED(init);
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

struct Collected {
  QByteArray* body = nullptr;
  qint64 limit = 0;
};

// Called by libcurl for each piece of the body. The size is tested before appending: with a limit
// of 10 and 8 bytes held, 2 more are taken, while 3 are refused whole, so the body never grows
// past the limit.
size_t collect(char* data, size_t size, size_t count, void* userData) {
  auto* collected = static_cast<Collected*>(userData);
  if (collected->limit > 0 && collected->body->size() + qint64(size * count) > collected->limit) {
    return 0; // ends the transfer with a write error
  }
  collected->body->append(data, static_cast<qsizetype>(size * count));
  return size * count;
}

// Measures silence: the request ends once no byte has arrived for the time-out, whether it
// waits for the connection, the reply's start or the rest of it.
struct ReadWatch {
  int timeoutMs = 0;
  // Starts at -1 so that the first call, which reports 0 bytes, counts as a change and restarts
  // the clock.
  curl_off_t received = -1;
  QElapsedTimer quiet;
};

int watchProgress(void* userData, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t) {
  auto* watch = static_cast<ReadWatch*>(userData);
  // Only downloaded bytes restart the clock; sent bytes do not. libcurl calls this about once a
  // second while idle, so the end can come a little after the time-out. A non-zero return aborts
  // the transfer.
  if (downloaded != watch->received) {
    watch->received = downloaded;
    watch->quiet.restart();
    return 0;
  }
  return watch->quiet.elapsed() >= watch->timeoutMs ? 1 : 0;
}

// Takes the list over and hands it back grown. On failure curl_slist_append leaves the old list
// intact, so it is returned without the new line. On success the old owner must let go first,
// because the returned head is normally the same pointer and would be freed twice.
Slist append(Slist list, const QByteArray& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.constData());
  if (grown == nullptr) {
    return list;
  }
  (void)list.release();
  return Slist(grown);
}

// "#HttpOnly_host\tFALSE\t/\tFALSE\t0\tname\tvalue" -> "name=value"
QStringList cookieEntries(CURL* handle) {
  QStringList entries;
  curl_slist* list = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_COOKIELIST, &list) != CURLE_OK) {
    return entries;
  }
  for (curl_slist* item = list; item != nullptr; item = item->next) {
    const QList<QByteArray> fields = QByteArray(item->data).split('\t');
    if (fields.size() >= 7) {
      entries.append(QString::fromUtf8(fields.at(5) + '=' + fields.at(6)));
    }
  }
  curl_slist_free_all(list);
  return entries;
}

} // namespace

HttpPostResult HttpFormPost(const HttpPostRequest& request) {
  ensureCurlInitialised();
  HttpPostResult result;
  const QString scheme = request.url.section(QLatin1Char(':'), 0, 0).toLower();
  if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) {
    result.curlCode = CURLE_UNSUPPORTED_PROTOCOL;
    result.errorText = QStringLiteral("only http and https are allowed");
    return result;
  }
  const EasyHandle easy(curl_easy_init());
  if (!easy) {
    result.curlCode = CURLE_FAILED_INIT;
    result.errorText = QStringLiteral("no HTTP handle");
    return result;
  }
  CURL* c = easy.get();
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const QByteArray url = request.url.toUtf8();
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  // Keeps libcurl from using signals for time-outs, which would not work with calls on several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(c, CURLOPT_COOKIEFILE, ""); // the handle's own cookie store, in memory
  if (!request.get) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // The size has to be set before the body: COPYPOSTFIELDS copies that many bytes, and without
    // it would stop at the first zero byte.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, request.body.constData());
  }
  Slist headers;
  if (request.headers.isEmpty()) {
    headers = append(std::move(headers), "Accept-Charset: utf-8");
    headers = append(std::move(headers), "Content-Type: application/x-www-form-urlencoded;charset=utf-8");
  }
  for (const QByteArray& header : request.headers) {
    headers = append(std::move(headers), header);
  }
  // No "Expect: 100-continue" pause before the body.
  headers = append(std::move(headers), "Expect:");
  if (!request.cookie.isEmpty()) {
    headers = append(std::move(headers), "Cookie: " + request.cookie.toUtf8());
  }
  // libcurl keeps the pointer and does not copy the list, so headers must live until the transfer
  // has ended.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
  Collected collected{&result.body, request.maxBodyBytes};
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &collected);
  ReadWatch watch;
  if (request.readTimeoutMs > 0) {
    watch.timeoutMs = request.readTimeoutMs;
    watch.quiet.start();
    // The progress callback is called only while NOPROGRESS is 0.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &watchProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);
  }

  const CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  result.cookies = cookieEntries(c);
  // watchProgress is the only callback that aborts this way, so the code can be reported as a
  // time-out.
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    result.curlCode = CURLE_OPERATION_TIMEDOUT;
    result.errorText = QStringLiteral("no reply within %1 ms").arg(request.readTimeoutMs);
  } else if (code != CURLE_OK) {
    // A body over the limit ends here as a write error, with the part already collected left in
    // the result.
    result.curlCode = code;
    result.errorText = QString::fromUtf8(errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code));
  } else if (!result.ok()) {
    result.errorText = QStringLiteral("HTTP status %1").arg(result.status);
  }
  return result;
}
