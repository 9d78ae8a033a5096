/*
 * Holds the one FTP settings record and the table tying its option fields to keys.
 */
#include "FtpInfo.h"

#include <array>

// #field makes the member's name the key text, so renaming a member changes the key.
#define FTP_KEY(field) \
  ConfigKey<TFtpInfo> { "ftp", #field, &TFtpInfo::field }

namespace {
const std::array kFtpKeys{FTP_KEY(trycount), FTP_KEY(linktye), FTP_KEY(defaultshow), FTP_KEY(samefilemsg),
                          FTP_KEY(utf8)};
} // namespace

TFtpInfo& FtpInfo() {
  static TFtpInfo info;
  return info;
}

std::span<const ConfigKey<TFtpInfo>> FtpOptionKeys() { return kFtpKeys; }
