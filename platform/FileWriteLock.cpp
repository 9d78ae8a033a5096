/*
 * Holds an advisory write lock on a whole file through a descriptor the object owns, and tests
 * whether such a lock exists. Both constructors pass a fresh descriptor to lock(), which either
 * keeps it in m_fd or closes it, so m_fd is non-negative only while the lock is held. Moving hands
 * the descriptor over; release() gives it up and may be called repeatedly.
 */
#include "FileWriteLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {
struct flock wholeFile(short type) {
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = 0;
  region.l_len = 0; // to the end, however far the file grows
  region.l_pid = 0; // required for OFD locks
  return region;
}
} // namespace

FileWriteLock::FileWriteLock(int fd) {
  if (fd >= 0) {
    // The duplicate refers to the same open file description as fd, so closing fd alone does not
    // end the lock.
    lock(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  }
}

FileWriteLock::FileWriteLock(const QString& path) {
  lock(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
}

FileWriteLock::~FileWriteLock() { release(); }

FileWriteLock::FileWriteLock(FileWriteLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FileWriteLock& FileWriteLock::operator=(FileWriteLock&& other) noexcept {
  if (this != &other) {
    release();
    m_fd = std::exchange(other.m_fd, -1);
  }
  return *this;
}

void FileWriteLock::lock(int duplicate) {
  if (duplicate < 0) {
    return;
  }
  struct flock region = wholeFile(F_WRLCK);
  // F_OFD_SETLK does not wait: a conflicting lock makes it fail at once, and the object stays not
  // held.
  if (::fcntl(duplicate, F_OFD_SETLK, &region) != 0) {
    ::close(duplicate);
    return;
  }
  m_fd = duplicate;
}

void FileWriteLock::release() {
  if (m_fd < 0) {
    return;
  }
  // Unlock explicitly: the writer's own descriptor may still keep the open file alive.
  struct flock region = wholeFile(F_UNLCK);
  (void)::fcntl(m_fd, F_OFD_SETLK, &region);
  ::close(std::exchange(m_fd, -1));
}

bool FileWriteLock::fileInUse(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (name.isEmpty() || ::stat(name.constData(), &info) != 0) {
    return false;
  }
  // O_NONBLOCK: a FIFO must not hang the caller.
  const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    return true;
  }
  struct flock region = wholeFile(F_WRLCK);
  // F_OFD_GETLK takes no lock. It sets l_type to F_UNLCK when the write lock could be placed and
  // otherwise describes the conflicting one; a failed query counts as in use.
  const bool locked = ::fcntl(fd, F_OFD_GETLK, &region) != 0 || region.l_type != F_UNLCK;
  ::close(fd);
  return locked;
}
