#include "CoreRuntime.h"

#include "ClientConfig.h"
#include "ConfigStore.h"
#include "DateTimeFormats.h"
#include "DefaultPrinterIndex.h"
#include "OperationLog.h"
#include "FtpInfo.h"
#include "PrinterBindings.h"
#include "ProgramFolder.h"
#include "ProgramFolderPath.h"
#include "SessionCookies.h"
#include "UserInfo.h"

#include <QMutex>

namespace {
QMutex runtimeLock;
int startCount = 0;
} // namespace

void CoreStartup(const QString& executableFolder) {
  QMutexLocker locker(&runtimeLock);
  if (startCount++ > 0) {
    return;
  }
  SetDateTimeFormats();
  SetProgramFolder(resolveProgramFolder(executableFolder));
  SessionCookies().clear();
  // The log list is created on first use (LogEntries()).
  LoadConfig();
  LoadFtpConfig();
  LoadAccount();
  DeleteOldLogs();
  RecordDefaultPrinterIndex();
  // No removable-disk library to load here: on Linux the drive watcher classifies mounts
  // through sysfs by itself.
}

void CoreShutdown() {
  QMutexLocker locker(&runtimeLock);
  if (startCount == 0 || --startCount > 0) {
    return;
  }
  ClearLogList();
  SessionCookies().clear();
  EditClientConfig([](TClientConfig& config) { config = TClientConfig{}; });
  EditUserInfo([](TUserInfo& info) { info = TUserInfo{}; });
  {
    QMutexLocker bindingsLocker(&PrinterBindingsLock());
    PrinterBindings() = DefaultPrinterBindings();
  }
  FtpInfo() = TFtpInfo{};
}
