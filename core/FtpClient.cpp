/*
 * Runs FTP uploads, size queries, deletions, listings and downloads through libcurl, blocking
 * until each is finished. A call first builds a checked URL, then creates a Transfer that sets the
 * common options, adds its own options to the handle and lets perform() turn the outcome into an
 * FtpResult. With keepConnection the calls other than listings and downloads share one pair of
 * handles and can reuse its control connection. Those handles have no lock here, so calls that
 * share them must not overlap.
 */
#include "FtpClient.h"

#include <QBuffer>
#include <QIODevice>
#include <QUrl>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace {

// curl_global_init is not thread-safe; a function-local static runs it exactly once.
void ensureCurlInitialised() {
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  Q_UNUSED(init);
}

// Lets a unique_ptr own the C handle, so each return path frees it; the two deleters below do the
// same for their types.
struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct MultiDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// Gives a refused path the shape of a failed transfer, so callers test a single result type. No
// connection has been opened at this point.
FtpResult invalid(const QString& why) {
  FtpResult result;
  result.curlCode = CURLE_URL_MALFORMAT;
  result.errorText = why;
  return result;
}

// FTP commands end at a line break, so a CR or LF inside a name would start a second command.
bool hasControlCharacter(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
      return true;
    }
  }
  return false;
}

// Checks one folder or file name. A separator inside it would make it more than one step, and "."
// or ".." would lead to another folder than the one named.
bool isPlainSegment(const QString& segment) {
  return !segment.isEmpty() && segment != u'.' && segment != QLatin1String("..") &&
         !segment.contains(u'/') && !segment.contains(u'\\') && !hasControlCharacter(segment);
}

// "ftp://host:port/" + the folder's segments + name, each percent-encoded so that the
// server sees exactly these folder changes and this file name. std::nullopt for a folder
// or name that would leave the intended place or smuggle in commands.
std::optional<QByteArray> buildUrl(const FtpEndpoint& endpoint, const QString& remoteDir, const QString& name) {
  // In a URL a '/' would end the host early, and '@' would turn the text before it into
  // credentials.
  if (endpoint.host.isEmpty() || hasControlCharacter(endpoint.host) || endpoint.host.contains(u'/') ||
      endpoint.host.contains(u'@')) {
    return std::nullopt;
  }
  QByteArray url = "ftp://";
  // The brackets keep the address's own colons apart from the one before the port.
  if (endpoint.host.contains(u':')) {
    url += '[' + endpoint.host.toLatin1() + ']'; // an IPv6 literal
  } else {
    // Turns an international host name into its ASCII form; a name that has none comes back empty
    // and is refused.
    const QByteArray ace = QUrl::toAce(endpoint.host);
    if (ace.isEmpty()) {
      return std::nullopt;
    }
    url += ace;
  }
  url += ':' + QByteArray::number(endpoint.port) + '/';
  // A leading "/" means the server's root, which the URL expresses as an encoded slash.
  if (remoteDir.startsWith(u'/')) {
    url += "%2F";
  }
  for (const QString& segment : remoteDir.split(u'/', Qt::SkipEmptyParts)) {
    if (!isPlainSegment(segment)) {
      return std::nullopt;
    }
    url += QUrl::toPercentEncoding(segment) + '/';
  }
  if (!name.isEmpty()) {
    if (!isPlainSegment(name)) {
      return std::nullopt;
    }
    url += QUrl::toPercentEncoding(name);
  }
  return url;
}

// The read position in the caller's bytes. They are not copied, so they must stay alive until the
// transfer has ended.
struct UploadSource {
  const QByteArray* bytes = nullptr;
  qsizetype offset = 0;
};

size_t readChunk(char* buffer, size_t size, size_t count, void* userData) {
  auto* source = static_cast<UploadSource*>(userData);
  const qsizetype left = source->bytes->size() - source->offset;
  // Once everything is sent this is 0, which tells libcurl that the upload data has ended.
  const qsizetype chunk = qMin<qsizetype>(left, qsizetype(size * count));
  memcpy(buffer, source->bytes->constData() + source->offset, size_t(chunk));
  source->offset += chunk;
  return size_t(chunk);
}

// Bodies are never wanted here; NOBODY even writes fake header lines into this callback.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// libcurl passes the download counts first; an upload needs only the last two. A false from the
// caller's function becomes 1, which makes libcurl abort the transfer.
int reportProgress(void* userData, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded) {
  const auto* progress = static_cast<const std::function<bool(qint64, qint64)>*>(userData);
  return (*progress)(qint64(uploaded), qint64(uploadTotal)) ? 0 : 1;
}

// libcurl 7.88 can miss the moment a passive data connection is ready: when the server's
// EPSV/PASV reply and the connect both complete within one step, it then polls only the
// control connection, where nothing arrives, and moves on after its one-second check. Driving
// the transfer ourselves with a short poll slice turns that stall into at most one slice.
constexpr int kPollSliceMs = 10;

// Runs one transfer to its end on the calling thread. Failures of the multi interface are mapped
// to an easy code, while the transfer's own outcome is taken from the message queue.
CURLcode drive(CURLM* multi, CURL* easy) {
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    return CURLE_FAILED_INIT;
  }
  CURLcode result = CURLE_OK;
  int running = 1;
  while (running != 0) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
    if (running == 0) {
      break;
    }
    long wanted = -1;
    curl_multi_timeout(multi, &wanted);
    // A negative value means libcurl has no timeout of its own. A wish of 200 ms is cut to 10, one
    // of 3 ms stays 3, and 0 polls without waiting.
    const int slice = wanted < 0 || wanted > kPollSliceMs ? kPollSliceMs : int(wanted);
    int ready = 0;
    if (curl_multi_poll(multi, nullptr, 0, slice, &ready) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
  }
  int queued = 0;
  // The result must be fetched before the handle is removed, because removal drops its message.
  // After an error above there may be no such message, and the code set there stands.
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
      result = message->data.result;
    }
  }
  // Done after errors too, so that a kept handle can be added again by the next call.
  curl_multi_remove_handle(multi, easy);
  return result;
}

} // namespace

// One easy handle and the multi handle that drives it. The control connection lives in the
// multi handle's connection cache, so it survives between calls while both are kept.
struct FtpClient::Connection {
  // Either handle is null when libcurl cannot create it; Transfer tests both before using them.
  EasyHandle easy{curl_easy_init()};
  MultiHandle multi{curl_multi_init()};
};

namespace {

// The state writeChunk shares with receive(). The two flags record why a write was refused, since
// libcurl reports both cases with the same code.
struct DownloadSink {
  QIODevice* device = nullptr;
  qint64 maxBytes = 0;
  qint64 received = 0;
  bool tooLarge = false;
  bool writeFailed = false;
};

// Returning less than the chunk ends the transfer with CURLE_WRITE_ERROR.
size_t writeChunk(char* data, size_t size, size_t count, void* userData) {
  auto* sink = static_cast<DownloadSink*>(userData);
  const qint64 chunk = qint64(size * count);
  // Tested before writing, so the device never gets more than maxBytes; a file of exactly that
  // size passes.
  if (sink->received + chunk > sink->maxBytes) {
    sink->tooLarge = true;
    return 0;
  }
  // A short write, on a full disk for example, counts as a failure too.
  if (sink->device->write(data, chunk) != chunk) {
    sink->writeFailed = true;
    return 0;
  }
  sink->received += chunk;
  return size_t(chunk);
}

// The download counterpart of reportProgress: here the first two counts matter, and false aborts
// in the same way.
int reportDownload(void* userData, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
  const auto* progress = static_cast<const std::function<bool(qint64, qint64)>*>(userData);
  return (*progress)(qint64(downloaded), qint64(downloadTotal)) ? 0 : 1;
}

// One configured call. The constructor sets what all calls have in common, the caller adds its own
// options through handle(), and perform() runs the transfer. It holds the error buffer libcurl
// writes into, so it must live until perform() has returned.
class Transfer {
public:
  // kept: the connection of earlier calls, reused (its options are reset); null: a fresh
  // connection for this call alone.
  Transfer(const FtpEndpoint& endpoint, const FtpOptions& options, const QByteArray& url,
           FtpClient::Connection* kept)
      : m_user(endpoint.user.toUtf8()), m_password(endpoint.password.toUtf8()) {
    if (kept == nullptr) {
      m_own = std::make_unique<FtpClient::Connection>();
    }
    m_connection = kept != nullptr ? kept : m_own.get();
    CURL* c = handle();
    // Nothing is reported here; perform() makes the same test and returns CURLE_FAILED_INIT. That
    // is why callers merely guard their own options against a null handle.
    if (c == nullptr || m_connection->multi == nullptr) {
      return;
    }
    // Clears what the previous call set, such as NOBODY or UPLOAD, which would otherwise carry
    // over into this one.
    if (kept != nullptr) {
      curl_easy_reset(c); // keeps the live connection
    }
    // Emptied so that perform() can tell whether libcurl left a detailed message.
    m_errorBuffer[0] = '\0';
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorBuffer);
    // Without this libcurl may use signals for its timeouts, which does not suit a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Credentials go in on their own so they never appear in a URL or an error text.
    curl_easy_setopt(c, CURLOPT_USERNAME, m_user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_password.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    // Limits the wait for a reply on the control connection. The low-speed pair below covers the
    // data connection: less than 1 byte per second for the same number of seconds ends the
    // transfer.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(options.readTimeoutSec));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(options.readTimeoutSec));
    // libcurl's default would write received data to standard output. receive() replaces this
    // callback with writeChunk.
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &discard);
    if (!options.passive) {
      m_activeAddress = options.activeAddress.toUtf8();
      // Setting this option is what switches libcurl to active mode, in which the server connects
      // back to the given address.
      curl_easy_setopt(c, CURLOPT_FTPPORT, m_activeAddress.constData());
    }
  }

  [[nodiscard]] CURL* handle() const { return m_connection->easy.get(); }

  [[nodiscard]] FtpResult perform() {
    FtpResult result;
    if (handle() == nullptr || m_connection->multi == nullptr) {
      result.curlCode = CURLE_FAILED_INIT;
      result.errorText = QStringLiteral("cannot create a transfer");
      return result;
    }
    const CURLcode code = drive(m_connection->multi.get(), handle());
    result.curlCode = int(code);
    if (code != CURLE_OK) {
      const QString detail = QString::fromUtf8(m_errorBuffer).trimmed();
      // The buffer's text describes this particular failure; the general text for the code is used
      // when the buffer is empty.
      result.errorText = detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail;
    }
    curl_off_t uploaded = 0;
    // Asked after a failure as well, so bytesSent can show how far a broken upload got.
    if (curl_easy_getinfo(handle(), CURLINFO_SIZE_UPLOAD_T, &uploaded) == CURLE_OK) {
      result.bytesSent = qint64(uploaded);
    }
    return result;
  }

private:
  std::unique_ptr<FtpClient::Connection> m_own;
  FtpClient::Connection* m_connection = nullptr;
  QByteArray m_user;
  QByteArray m_password;
  QByteArray m_activeAddress;
  char m_errorBuffer[CURL_ERROR_SIZE];
};

} // namespace

// A deletion is sent as a quoted command, so a missing file shows up there as a quote error, and
// the server's 550 has to be looked for in the text.
bool FtpResult::notFound() const {
  return curlCode == CURLE_REMOTE_FILE_NOT_FOUND ||
         (curlCode == CURLE_QUOTE_ERROR && errorText.contains(QLatin1String("550")));
}

FtpClient::FtpClient(FtpEndpoint endpoint, FtpOptions options)
    : m_endpoint(std::move(endpoint)), m_options(std::move(options)) {
  ensureCurlInitialised();
  if (m_options.keepConnection) {
    // Creates the handles without contacting the server; the connection is opened by the first
    // transfer.
    m_kept = std::make_shared<Connection>();
  }
}

FtpResult FtpClient::appendFile(const QString& remoteDir, const QString& name, const QByteArray& bytes) const {
  return upload(remoteDir, name, bytes, true);
}

FtpResult FtpClient::storeFile(const QString& remoteDir, const QString& name, const QByteArray& bytes) const {
  return upload(remoteDir, name, bytes, false);
}

FtpResult FtpClient::upload(const QString& remoteDir, const QString& name, const QByteArray& bytes,
                            bool append) const {
  const auto url = buildUrl(m_endpoint, remoteDir, name);
  // buildUrl accepts an empty name because folder calls need that, so calls about a file refuse it
  // themselves.
  if (!url || name.isEmpty()) {
    return invalid(QStringLiteral("invalid remote path"));
  }
  Transfer transfer(m_endpoint, m_options, *url, m_kept.get());
  CURL* c = transfer.handle();
  // A pointer to this local goes to libcurl; that holds because perform() returns only when the
  // transfer is over.
  UploadSource source{&bytes, 0};
  if (c) {
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // Chooses between adding to an existing remote file and replacing it, the one difference
    // between appendFile and storeFile.
    curl_easy_setopt(c, CURLOPT_APPEND, append ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readChunk);
    curl_easy_setopt(c, CURLOPT_READDATA, &source);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes.size()));
    // With CREATE_DIR libcurl makes a folder it cannot enter and tries again; otherwise a missing
    // folder fails the upload.
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS,
                     m_options.createMissingDirs ? long(CURLFTP_CREATE_DIR) : long(CURLFTP_CREATE_DIR_NONE));
    if (m_options.progress) {
      // libcurl calls the progress function only when this is switched off.
      curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &reportProgress);
      curl_easy_setopt(c, CURLOPT_XFERINFODATA, &m_options.progress);
    }
  }
  return transfer.perform();
}

FtpResult FtpClient::remoteSize(const QString& remoteDir, const QString& name) const {
  const auto url = buildUrl(m_endpoint, remoteDir, name);
  if (!url || name.isEmpty()) {
    return invalid(QStringLiteral("invalid remote path"));
  }
  Transfer transfer(m_endpoint, m_options, *url, m_kept.get());
  if (CURL* c = transfer.handle()) {
    // Asks for the file's size without fetching its content.
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  }
  FtpResult result = transfer.perform();
  curl_off_t length = -1;
  // A server that does not tell the size leaves -1 here, even though the call succeeded.
  if (result.ok() && curl_easy_getinfo(transfer.handle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
    result.size = qint64(length);
  }
  return result;
}

FtpResult FtpClient::deleteFile(const QString& absolutePath) const {
  // The quoted command runs before any folder change, so only an absolute path is safe;
  // the path must not carry line breaks into the command channel.
  if (!absolutePath.startsWith(u'/') || hasControlCharacter(absolutePath) || absolutePath.size() < 2) {
    return invalid(QStringLiteral("invalid remote path"));
  }
  // With no folder and no name the URL only logs in; the file to delete is named in the quoted
  // command alone.
  const auto url = buildUrl(m_endpoint, QString(), QString());
  if (!url) {
    return invalid(QStringLiteral("invalid remote path"));
  }
  Transfer transfer(m_endpoint, m_options, *url, m_kept.get());
  // libcurl keeps a pointer to this list and does not copy it, so it must live until perform() has
  // returned.
  Slist commands(curl_slist_append(nullptr, ("DELE " + absolutePath.toUtf8()).constData()));
  if (CURL* c = transfer.handle()) {
    curl_easy_setopt(c, CURLOPT_QUOTE, commands.get());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  }
  return transfer.perform();
}

FtpResult FtpClient::enterFolder(const QString& remoteDir) const {
  const auto url = buildUrl(m_endpoint, remoteDir, QString());
  if (!url) {
    return invalid(QStringLiteral("invalid remote path"));
  }
  Transfer transfer(m_endpoint, m_options, *url, m_kept.get());
  if (CURL* c = transfer.handle()) {
    // The URL ends in '/' and no listing is wanted, so the call just changes into the folder.
    // Success means it exists, or was created when createMissingDirs is set.
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS,
                     m_options.createMissingDirs ? long(CURLFTP_CREATE_DIR) : long(CURLFTP_CREATE_DIR_NONE));
  }
  return transfer.perform();
}

namespace {

FtpResult receive(const FtpEndpoint& endpoint, const FtpOptions& options, const QByteArray& url, QIODevice& sink,
                  qint64 maxBytes, bool listing) {
  // Listings and downloads are rare (the update check); each gets a connection of its own.
  Transfer transfer(endpoint, options, url, nullptr);
  DownloadSink target{&sink, maxBytes};
  if (CURL* c = transfer.handle()) {
    // A listing asks for bare names, one per line, which is the form listNames() splits.
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, listing ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeChunk);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &target);
    // Stops a file before it starts when the server announces too large a size. writeChunk keeps
    // the same limit when no size is announced.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    if (options.downloadProgress) {
      curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &reportDownload);
      curl_easy_setopt(c, CURLOPT_XFERINFODATA, &options.downloadProgress);
    }
  }
  FtpResult result = transfer.perform();
  // The limit can be hit in either place, and both count as the same outcome. The texts below
  // replace libcurl's message, which for a refused write would not say why.
  result.tooLarge = target.tooLarge || result.curlCode == CURLE_FILESIZE_EXCEEDED;
  if (result.tooLarge) {
    result.errorText = QStringLiteral("larger than %1 bytes").arg(maxBytes);
  } else if (target.writeFailed) {
    result.errorText = QStringLiteral("cannot write the local file: ") + sink.errorString();
  }
  return result;
}

} // namespace

FtpResult FtpClient::listNames(const QString& remoteDir, QStringList& names, qint64 maxBytes) const {
  // Cleared first, so a failed call leaves an empty list and not the names of an earlier one.
  names.clear();
  const auto url = buildUrl(m_endpoint, remoteDir, QString());
  if (!url) {
    return invalid(QStringLiteral("invalid remote path"));
  }
  QByteArray text;
  QBuffer buffer(&text);
  buffer.open(QIODevice::WriteOnly);
  FtpResult result = receive(m_endpoint, m_options, *url, buffer, maxBytes, true);
  if (result.ok()) {
    // The text "a\r\nb\r\n" splits into "a\r", "b\r" and an empty part, which gives the names "a"
    // and "b".
    for (const QByteArray& line : text.split('\n')) {
      const QByteArray name = line.endsWith('\r') ? line.chopped(1) : line;
      if (!name.isEmpty()) {
        names.append(QString::fromUtf8(name));
      }
    }
  }
  return result;
}

// Chunks go straight into sink, which must be open for writing. After a failure it may hold the
// part received so far, so its content counts only when the result is ok.
FtpResult FtpClient::download(const QString& remoteDir, const QString& name, QIODevice& sink, qint64 maxBytes) const {
  const auto url = buildUrl(m_endpoint, remoteDir, name);
  if (!url || name.isEmpty()) {
    return invalid(QStringLiteral("invalid remote path"));
  }
  return receive(m_endpoint, m_options, *url, sink, maxBytes, false);
}
