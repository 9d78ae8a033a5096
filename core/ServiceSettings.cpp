/*
 * Maps section "service" to the fields of one process-wide settings object through a key table.
 * Loading fills a local object first and then assigns it whole.
 */
#include "ServiceSettings.h"

#include <array>

// The key text is the field's own name, so renaming a field also renames its key in config.dat.
#define SERVICE_KEY(field) \
  ConfigKey<TServiceSettings> { "service", #field, &TServiceSettings::field, KeyUse::ReadOnly }

namespace {
const std::array kServiceKeys{
    SERVICE_KEY(ApiBaseUrl), SERVICE_KEY(SmsGatewayUrl), SERVICE_KEY(FtpHost),   SERVICE_KEY(FtpUser),
    SERVICE_KEY(FtpPassword), SERVICE_KEY(FtpPort),      SERVICE_KEY(SmsSerial), SERVICE_KEY(SmsPassword),
    SERVICE_KEY(UpdatePublicKey),
};
} // namespace

QString ServiceDefaults::updatePublicKey() {
  return QStringLiteral(ORTIVO_UPDATE_PUBLIC_KEY);
}

TServiceSettings& ServiceSettings() {
  static TServiceSettings settings;
  return settings;
}

std::span<const ConfigKey<TServiceSettings>> ServiceSettingsKeys() { return kServiceKeys; }

void LoadServiceSettings(const ProfileFile& configDat) {
  // Starts from the built-in defaults, so a second load does not build on the first one's values.
  TServiceSettings settings;
  readConfigKeys(configDat, ServiceSettingsKeys(), settings, TServiceSettings{}, false);
  ServiceSettings() = settings;
}
