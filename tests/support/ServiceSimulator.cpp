/*
 * Runs the service simulator script as a child process and talks to it over HTTP. start() reads
 * one JSON line with the addresses from the child's standard output; settings(), control() and
 * state() build on those, so they need a successful start. Requests go through one libcurl helper
 * that blocks the caller, and replies are parsed as JSON, where a failed request ends up as an
 * empty object.
 */
#include "ServiceSimulator.h"
#include "UpdateSigning.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

#include <curl/curl.h>

#include <memory>

#ifndef ORTIVO_SERVICE_SIM
#error "ORTIVO_SERVICE_SIM must name tools/service-sim/service_sim.py"
#endif

namespace {

// libcurl may call this several times for one reply, so the pieces are appended. Returning a
// number other than the bytes received would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<QByteArray*>(out)->append(data, static_cast<qsizetype>(size * count));
  return size * count;
}

// A plain request to the simulator's control port; empty on failure.
QByteArray controlRequest(const QString& url, const QByteArray* postBody) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  QByteArray reply;
  const QByteArray address = url.toUtf8();
  curl_easy_setopt(easy.get(), CURLOPT_URL, address.constData());
  // Keeps libcurl from using signals for time-outs, which matters in a process with several
  // threads.
  curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, 15000L);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &reply);
  if (postBody != nullptr) {
    // The size must be set before the body is copied; otherwise libcurl measures the body with
    // strlen() and would stop at a zero byte. Setting a body also makes the request a POST, so a
    // null postBody stays a GET.
    curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE, long(postBody->size()));
    curl_easy_setopt(easy.get(), CURLOPT_COPYPOSTFIELDS, postBody->constData());
  }
  // A part of a reply received before an error is dropped. An HTTP error status still counts as
  // CURLE_OK here, and its body is returned.
  return curl_easy_perform(easy.get()) == CURLE_OK ? reply : QByteArray();
}

} // namespace

ServiceSimulator::ServiceSimulator() { m_process.setProcessChannelMode(QProcess::SeparateChannels); }

ServiceSimulator::~ServiceSimulator() { stop(); }

bool ServiceSimulator::start(int timeoutMs) {
  if (!m_stateDir.isValid()) {
    m_error = QStringLiteral("no temporary folder");
    return false;
  }
  // Standard error goes to a file, so standard output carries the JSON line alone. The log lies in
  // the temporary folder and disappears with it.
  m_process.setStandardErrorFile(m_stateDir.filePath(QStringLiteral("service-sim.log")));
  // Debian's interpreter sees python3-pyftpdlib.
  m_process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(ORTIVO_SERVICE_SIM), QStringLiteral("--state"), m_stateDir.path()});
  if (!m_process.waitForStarted(timeoutMs)) {
    m_error = m_process.errorString();
    return false;
  }
  const QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
    if (m_process.canReadLine()) {
      const QJsonObject ports = QJsonDocument::fromJson(m_process.readLine()).object();
      m_apiUrl = ports.value(QStringLiteral("api_url")).toString();
      m_smsUrl = ports.value(QStringLiteral("sms_url")).toString();
      m_ftpPort = ports.value(QStringLiteral("ftp")).toInt();
      m_ftpRoot = ports.value(QStringLiteral("ftp_root")).toString();
      // The first line decides: if it is not JSON or has no api_url, the object lookup gives an
      // empty string and the start fails without reading further.
      if (!m_apiUrl.isEmpty()) {
        return true;
      }
      break;
    }
    m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
  }
  m_error = QStringLiteral("the simulator printed no ports; see %1/service-sim.log").arg(m_stateDir.path());
  stop();
  return false;
}

void ServiceSimulator::stop() {
  if (m_process.state() != QProcess::NotRunning) {
    // Asks the child to end first and kills it after 5 seconds without an exit, so a stop can take
    // up to about 10 seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
      m_process.kill();
      m_process.waitForFinished(5000);
    }
  }
}

// Fields not assigned here keep the defaults of TServiceSettings.
TServiceSettings ServiceSimulator::settings() const {
  TServiceSettings settings;
  settings.ApiBaseUrl = m_apiUrl;
  settings.SmsGatewayUrl = m_smsUrl;
  settings.FtpHost = QStringLiteral("127.0.0.1");
  settings.FtpPort = m_ftpPort;
  // The simulator publishes updates signed with the test key.
  settings.UpdatePublicKey = UpdateSigning::testPublicKey();
  return settings;
}

bool ServiceSimulator::control(const QJsonObject& action) {
  const QByteArray body = QJsonDocument(action).toJson(QJsonDocument::Compact);
  const QJsonObject reply = QJsonDocument::fromJson(controlRequest(m_apiUrl + QStringLiteral("/_control"), &body)).object();
  // When the request fails, the empty reply parses to an empty object, "ok" is missing and the
  // result is false.
  return reply.value(QStringLiteral("ok")).toBool();
}

QJsonObject ServiceSimulator::state() {
  return QJsonDocument::fromJson(controlRequest(m_apiUrl + QStringLiteral("/_state"), nullptr)).object();
}

QJsonArray ServiceSimulator::requestsOf(const QString& endpoint) {
  QJsonArray chosen;
  // Fetches the whole state anew on each call and keeps the order of the simulator's list.
  for (const QJsonValue& request : state().value(QStringLiteral("requests")).toArray()) {
    if (request.toObject().value(QStringLiteral("endpoint")).toString() == endpoint) {
      chosen.append(request);
    }
  }
  return chosen;
}
