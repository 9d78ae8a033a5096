#pragma once

#include <QString>

struct PhotoRecord;

// One photo's FTP upload job. Built by the main window from a photo record (at import, on
// deletion or printing, at recovery); owned by the transfer queue once handed to it, or
// saved by the offline store and the journal. Plain data; any thread.
struct UploadTask {
  QString LocalFile;  // the stored photo
  QString LocalPath;  // its folder, with a trailing '/'
  QString DestFile;   // "uploads/" + batch folder + "/" + file name: forward slashes, no leading '/'
  QString DestPath;   // "/uploads/" + batch folder, no trailing '/'
  QString FileName;   // the file name of LocalFile
  QString Frame;      // frame picture to apply, empty for none
  qint64 Size = 0;    // bytes; replaced by the bytes to send once the data is prepared
  quint8 Skip = 0;    // non-zero: the transfer leaves the task alone
  quint8 State = 0;   // 0 waiting, 1 uploading, 2 failed, 4 done
  qint32 Progress = 0;
  qint32 Scale = 0;   // percent of the scaled copy (UpLoadScale)
  quint8 Compress = 0; // 1: send a scaled, processed JPEG instead of the stored file
  qint32 ColorIndex = -1;
  quint8 Process = 0; // 1: queued by the station itself (apply frame and colour template when compressing)
  quint8 Printed = 0; // the photo's printed marker; not used by the transfer
  quint8 ThreeQuarter = 0; // 1 for the 4 x 8 paper (index 4)

  friend bool operator==(const UploadTask&, const UploadTask&) = default;
};

// The task for a photo: remote path "uploads/<Folder>/<file name>" (backslashes turned
// into '/', doubled slashes collapsed, no leading '/'), Scale and Compress from the
// configuration values given, Process 0 (the caller sets it when it queues the task).
[[nodiscard]] UploadTask BuildUploadTask(const PhotoRecord& photo, int upLoadScale, bool compress);
