#pragma once

#include <QString>

// Start-up and shut-down of the core module, shared by the three programs. CoreStartup runs
// before any window or worker exists: it fixes the program folder and loads the configuration,
// FTP settings and account. Nested calls only count; the work runs on the first CoreStartup
// and on the CoreShutdown that balances it. Saving at exit is the caller's job, before
// CoreShutdown (SaveConfig, SaveAccount, SaveFtpConfig).
void CoreStartup(const QString& executableFolder);
void CoreShutdown();
