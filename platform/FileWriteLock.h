#pragma once

#include <QString>

// Marks a file as being written, for IsFileInUse-style questions.
//
// Linux has no share modes: any process may open a file another one is writing. The
// station's own writers therefore announce a write with an advisory open-file-description
// lock (fcntl F_OFD_SETLK, F_WRLCK over the whole file) and hold it until the file is
// complete; fileInUse() asks for a conflicting lock (F_OFD_GETLK). OFD locks belong to the
// open file, not to the process, so a lock held by one thread is seen by another thread
// of the same process as well as by other processes. Writers outside the station do not
// take the lock and are not seen.
//
// How a writer holds it:
//   QFile out(path);
//   if (out.open(QIODevice::WriteOnly)) {
//     FileWriteLock lock(out.handle()); // before the first byte
//     ... write, flush ...
//   }                                   // out closes, then the lock goes
// The lock keeps its own duplicate of the descriptor, so it stays valid whatever order
// the two are destroyed in. Files written through a temporary file and a rename appear
// only when complete and need no lock.
class FileWriteLock final {
public:
  // Locks the open file behind fd (which must be open for writing).
  explicit FileWriteLock(int fd);
  // Opens the existing file for writing and locks it; not held when that fails.
  explicit FileWriteLock(const QString& path);
  ~FileWriteLock();
  FileWriteLock(const FileWriteLock&) = delete;
  FileWriteLock& operator=(const FileWriteLock&) = delete;
  FileWriteLock(FileWriteLock&& other) noexcept;
  FileWriteLock& operator=(FileWriteLock&& other) noexcept;

  [[nodiscard]] bool isHeld() const { return m_fd >= 0; }
  void release();

  // True when the file exists and either cannot be opened for reading and writing or
  // someone holds a FileWriteLock (or any other OFD/record lock) on it. False when it does
  // not exist.
  [[nodiscard]] static bool fileInUse(const QString& path);

private:
  void lock(int duplicate);

  int m_fd = -1;
};
