/*
 * Keeps the one settings record and its lock; ClientConfig() takes no lock itself, so its callers
 * must.
 */
#include "ClientConfig.h"

namespace {
QReadWriteLock configLock;
} // namespace

TClientConfig& ClientConfig() {
  static TClientConfig config;
  return config;
}

QReadWriteLock& ClientConfigLock() { return configLock; }

TClientConfig ClientConfigSnapshot() {
  QReadLocker locker(&configLock);
  return ClientConfig();
}

// The lock is not recursive: calling ClientConfigSnapshot from inside change would deadlock.
void EditClientConfig(const std::function<void(TClientConfig&)>& change) {
  QWriteLocker locker(&configLock);
  change(ClientConfig());
}
