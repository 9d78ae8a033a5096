#pragma once

#include <QThread>

#include <atomic>

#include <functional>
#include <memory>

// The log uploader: saves the operation log and sends today's file to the FTP host
// (UploadLog) on a thread of its own, so the hourly upload never blocks the window. A failed
// upload ends it without a message; the next one sends the whole day again.
// Started by the window's hourly timer; the window waits for it before its own upload at the
// end (wait()), so two uploads never write the remote file at once. UI thread only.
class TUploadLog final {
public:
  // upload: default UploadLog() with the station's FTP settings and account.
  explicit TUploadLog(std::function<bool()> upload = {});
  ~TUploadLog();
  TUploadLog(const TUploadLog&) = delete;
  TUploadLog& operator=(const TUploadLog&) = delete;

  // False when the previous upload still runs (a slow host): that one sends the day's file.
  bool start();
  [[nodiscard]] bool isRunning() const;
  void wait();
  // Uploads started so far that reported success (for the window's tests).
  [[nodiscard]] int succeeded() const { return m_succeeded.load(); }

private:
  std::function<bool()> m_upload;
  std::unique_ptr<QThread> m_thread;
  std::atomic<int> m_succeeded{0};
};
