/*
 * Fills the shared FtpInfo() record from config.dat and writes its option keys back. Host, user,
 * password and port come from the service settings, so saving here leaves them out.
 */
#include "ConfigStore.h"

#include "ConfigStoreSetup.h"
#include "FtpInfo.h"
#include "ProfileFile.h"
#include "ServiceSettings.h"

void LoadFtpConfig() {
  const ProfileFile ini = ProfileFile::load(CurrentConfigStorePaths().configDat);
  LoadServiceSettings(ini);
  const TServiceSettings& service = ServiceSettings();
  // Built from defaults and assigned whole at the end, so a field not set here, such as folder,
  // returns to its default.
  TFtpInfo info;
  info.host = service.FtpHost;
  info.user = service.FtpUser;
  info.password = service.FtpPassword;
  info.port = service.FtpPort;
  readConfigKeys(ini, FtpOptionKeys(), info, TFtpInfo{}, false);
  FtpInfo() = info;
}

bool SaveFtpConfig() {
  const QString path = CurrentConfigStorePaths().configDat;
  const TFtpInfo info = FtpInfo();
  const bool saved = ProfileFile::update(path, [&](ProfileFile& ini) { writeConfigKeys(ini, FtpOptionKeys(), info, false); });
  if (!saved) {
    qCWarning(lcConfig) << "config.dat could not be written:" << path;
  }
  return saved;
}
