#pragma once

#include <QLatin1String>

// Built-in addresses and credentials of the maker's service and the SMS gateway: the defaults
// of TServiceSettings, which a deployment overrides in config.dat. Secret values: never log them.
namespace ServiceDefaults {
// HTTP API host; request paths ("/jd/login.php", ...) are appended.
inline constexpr QLatin1String ApiBaseUrl("http://api.brenhal.com");
// SMS gateway with its port; the request path ("/mdgxsend.ashx?...") is appended.
inline constexpr QLatin1String SmsGatewayUrl("http://sms.brenhal.com:8061");
inline constexpr QLatin1String SmsSerial("QMV-PTN-926-41859");
inline constexpr QLatin1String SmsPassword("61b4M-x8");
inline constexpr QLatin1String FtpHost("ftp.brenhal.com");
inline constexpr QLatin1String FtpUser("svdot");
inline constexpr QLatin1String FtpPassword("Qk472&!38Mb");
inline constexpr int FtpPort = 21;
// Remote root of photo uploads; fixed, not a setting.
inline constexpr QLatin1String FtpFolder("/uploads");
} // namespace ServiceDefaults
