/*
 * Maps algorithm numbers to fixed display names through two switches that work alike. A number
 * without a case gives an empty string, so a caller can tell that it is unknown.
 */
#include "WifiNames.h"

QString AuthAlgorithmText(quint32 algorithm) {
  switch (algorithm) {
  case 1: return QStringLiteral("open");
  case 2: return QStringLiteral("SHARED_KEY");
  case 3: return QStringLiteral("WPA");
  case 4: return QStringLiteral("WPAPSK");
  case 5: return QStringLiteral("WPANONE");
  case 6: return QStringLiteral("WPA2");
  case 7: return QStringLiteral("WPA2PSK");
  case 0x80000000U: return QStringLiteral("IHV_START");
  case 0xFFFFFFFFU: return QStringLiteral("IHV_END");
  default: return {};
  }
}

QString CipherAlgorithmText(quint32 algorithm) {
  switch (algorithm) {
  case 0: return QStringLiteral("NONE");
  case 1: return QStringLiteral("WEP40");
  case 2: return QStringLiteral("TKIP");
  case 4: return QStringLiteral("AES");
  case 5: return QStringLiteral("WEP104");
  case 0x100: return QStringLiteral("WPA_USE_GROUP OR RSN_USE_GROUP");
  // The classify function in NmWifiClient.cpp reports WEP with this number whatever the key
  // length, so its results never reach the WEP40 and WEP104 cases.
  case 0x101: return QStringLiteral("WEP");
  case 0x80000000U: return QStringLiteral("IHV_START");
  case 0xFFFFFFFFU: return QStringLiteral("IHV_END");
  default: return {};
  }
}
