#pragma once

#include "ServiceSettings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The simulator of the maker's service (tools/service-sim) for one test: started by start()
// in a fresh state folder on 127.0.0.1, stopped by the destructor. control() sets fault
// switches and settings, state() reads what the simulator received.
class ServiceSimulator final {
public:
  ServiceSimulator();
  ~ServiceSimulator();
  ServiceSimulator(const ServiceSimulator&) = delete;
  ServiceSimulator& operator=(const ServiceSimulator&) = delete;

  // The simulator's demo account.
  static constexpr const char* kDemoMid = "demo";
  static constexpr const char* kDemoPassword = "demo123";

  // False with error() set when it did not start within the time-out.
  [[nodiscard]] bool start(int timeoutMs = 30000);
  void stop();

  [[nodiscard]] QString error() const { return m_error; }
  [[nodiscard]] QString apiUrl() const { return m_apiUrl; }
  [[nodiscard]] QString smsUrl() const { return m_smsUrl; }
  [[nodiscard]] int ftpPort() const { return m_ftpPort; }
  // The FTP home folder: remote "/uploads/x" is ftpRoot() + "/uploads/x".
  [[nodiscard]] QString ftpRoot() const { return m_ftpRoot; }
  // The service settings of a station that talks to this simulator (API, SMS gateway, FTP).
  [[nodiscard]] TServiceSettings settings() const;

  // POSTs one action object (or a list) to /_control; true when the simulator accepted it.
  bool control(const QJsonObject& action);
  // GET /_state: accounts, requests (with headers, cookie, body), sms, faults, settings.
  [[nodiscard]] QJsonObject state();
  // The recorded requests of one endpoint ("login", "sms", ...), oldest first.
  [[nodiscard]] QJsonArray requestsOf(const QString& endpoint);

private:
  QTemporaryDir m_stateDir;
  QProcess m_process;
  QString m_error;
  QString m_apiUrl;
  QString m_smsUrl;
  QString m_ftpRoot;
  int m_ftpPort = 0;
};
