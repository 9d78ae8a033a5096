#pragma once

#include "ConfigKeyTable.h"
#include "ServiceDefaults.h"

#include <QString>

#include <span>

// Where the maker's service and the SMS gateway are, and the credentials the station uses
// there. Defaults are the built-in constants; section "service" of config.dat overrides them
// (a deployment, or tests pointing the station at the simulator). The program reads that
// section and never writes it.
//
// These values include secrets: they never go to the operation log, a message box or a window.
// Filled by LoadConfig and LoadFtpConfig during core start-up, before any worker runs, and
// read-only afterwards, so readers need no lock.
struct TServiceSettings {
  QString ApiBaseUrl = ServiceDefaults::ApiBaseUrl;
  QString SmsGatewayUrl = ServiceDefaults::SmsGatewayUrl;
  QString FtpHost = ServiceDefaults::FtpHost;
  QString FtpUser = ServiceDefaults::FtpUser;
  QString FtpPassword = ServiceDefaults::FtpPassword;
  int FtpPort = ServiceDefaults::FtpPort;
  QString SmsSerial = ServiceDefaults::SmsSerial;
  QString SmsPassword = ServiceDefaults::SmsPassword;
  // Verifies downloaded update archives before they are recorded or installed.
  QString UpdatePublicKey = ServiceDefaults::updatePublicKey();

  friend bool operator==(const TServiceSettings&, const TServiceSettings&) = default;
};

[[nodiscard]] TServiceSettings& ServiceSettings();

// The keys of section "service".
[[nodiscard]] std::span<const ConfigKey<TServiceSettings>> ServiceSettingsKeys();

// Reads section "service" into ServiceSettings().
void LoadServiceSettings(const ProfileFile& configDat);
