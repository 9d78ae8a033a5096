#pragma once

#include "ConfigKeyTable.h"
#include "ServiceDefaults.h"

#include <QString>

#include <span>

// The upload server. Host, user, password and port come from the service settings, the
// remote folder is fixed; the options are section "ftp" of config.dat. Of the options only
// linktye has an effect (0 = passive data connections, otherwise active); the others are
// kept and written back unchanged.
//
// Holds the FTP password: never log or show host credentials.
// Filled by LoadFtpConfig during core start-up, before any worker runs, and read-only
// afterwards, so readers need no lock.
struct TFtpInfo {
  QString host = ServiceDefaults::FtpHost;
  QString user = ServiceDefaults::FtpUser;
  QString password = ServiceDefaults::FtpPassword;
  int port = ServiceDefaults::FtpPort;
  int trycount = 1;
  quint8 linktye = 0;
  int defaultshow = 1;
  int samefilemsg = 1;
  int utf8 = 1;
  QString folder = ServiceDefaults::FtpFolder;

  friend bool operator==(const TFtpInfo&, const TFtpInfo&) = default;
};

[[nodiscard]] TFtpInfo& FtpInfo();

// The option keys of section "ftp".
[[nodiscard]] std::span<const ConfigKey<TFtpInfo>> FtpOptionKeys();
