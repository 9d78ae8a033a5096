#pragma once

#include <QLatin1String>
#include <QString>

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
// The maker's release key for update archives (base64 of the raw Ed25519 public key); the
// build sets it with -DORTIVO_UPDATE_PUBLIC_KEY=... Public, not a secret.
[[nodiscard]] QString updatePublicKey();
// Remote root of photo uploads; fixed, not a setting.
inline constexpr QLatin1String FtpFolder("/uploads");
} // namespace ServiceDefaults
