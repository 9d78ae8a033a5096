/*
 * Turns a photo record into an upload task by splitting its local path and deriving a normalised
 * remote path from folder and name.
 */
#include "UploadTask.h"

#include "PhotoRecord.h"

UploadTask BuildUploadTask(const PhotoRecord& photo, int upLoadScale, bool compress) {
  UploadTask task;
  // Without a '/', lastIndexOf gives -1, so the whole string becomes the name and LocalPath stays
  // empty.
  const QString fileName = photo.FileName.mid(photo.FileName.lastIndexOf(u'/') + 1);
  task.LocalFile = photo.FileName;
  task.LocalPath = photo.FileName.left(photo.FileName.lastIndexOf(u'/') + 1);

  QString dest = QStringLiteral("/uploads/") + photo.Folder + u'\\' + fileName;
  dest.replace(u'\\', u'/');
  // One pass turns "a///b" into "a//b", so the replacement repeats until no pair is left.
  while (dest.contains(QStringLiteral("//"))) {
    dest.replace(QStringLiteral("//"), QStringLiteral("/"));
  }
  if (dest.startsWith(u'/')) {
    dest.remove(0, 1);
  }
  task.DestFile = dest;
  task.DestPath = u'/' + dest.left(dest.lastIndexOf(u'/'));
  task.FileName = fileName;
  task.Frame = photo.FrameName;
  task.Size = photo.Size;
  task.Scale = upLoadScale;
  task.Compress = compress ? 1 : 0;
  task.ColorIndex = photo.ColorIndex;
  task.Printed = photo.Printered ? 1 : 0;
  task.ThreeQuarter = photo.Paper == 4 ? 1 : 0;
  return task;
}
