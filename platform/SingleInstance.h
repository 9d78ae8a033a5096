#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Holds the station's single-instance lock for the life of the process (the named
// mutex of the Windows build). A lock left by a crashed process is taken over.
class SingleInstance final {
public:
  explicit SingleInstance(const QString& lockPath = defaultLockPath());
  [[nodiscard]] bool isFirst() const { return m_first; }
  [[nodiscard]] static QString defaultLockPath();

private:
  std::unique_ptr<QLockFile> m_lock;
  bool m_first = false;
};
