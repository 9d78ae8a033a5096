/*
 * Finds a volume label in two steps: the mount table gives the source device of a mount point, and
 * the label folder is searched for the link that resolves to the same device node. Both sides are
 * compared as canonical paths, so a device named through a symbolic link still matches. An empty
 * string is the answer when a step finds nothing.
 */
#include "VolumeLabel.h"

#include "MountTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// udev writes bytes outside its safe set as \xNN; the name is UTF-8 once decoded.
QString decodeLabel(const QString& linkName) {
  const QByteArray encoded = QFile::encodeName(linkName);
  QByteArray bytes;
  for (qsizetype i = 0; i < encoded.size(); ++i) {
    // In A\x20B the escape at index 1 yields byte 32, a space; i moves to 4 and the loop's own
    // step lands on B. A malformed escape falls through and is copied as it stands.
    if (encoded[i] == '\\' && i + 3 < encoded.size() && encoded[i + 1] == 'x') {
      bool ok = false;
      const int value = encoded.mid(i + 2, 2).toInt(&ok, 16);
      if (ok) {
        bytes.append(static_cast<char>(value));
        i += 3;
        continue;
      }
    }
    bytes.append(encoded[i]);
  }
  // Decoded only once all bytes are gathered, because one UTF-8 character may span several
  // escapes.
  return QString::fromUtf8(bytes);
}

} // namespace

namespace VolumeLabel {

QString forDevice(const QString& deviceNode, const QString& labelFolder) {
  const QString device = QFileInfo(deviceNode).canonicalFilePath();
  if (device.isEmpty()) {
    return {};
  }
  // QDir::System is needed because the links resolve to device nodes, which QDir::Files alone
  // leaves out.
  QDirIterator links(labelFolder, QDir::Files | QDir::System | QDir::Hidden);
  while (links.hasNext()) {
    links.next();
    if (links.fileInfo().canonicalFilePath() == device) {
      return decodeLabel(links.fileName());
    }
  }
  return {};
}

QString forMountPoint(const QString& mountPoint, const MountPaths& paths) {
  QFile file(paths.mountinfo);
  if (mountPoint.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    return {};
  }
  const QString wanted = QDir::cleanPath(mountPoint);
  const QList<MountEntry> entries = MountTable::parse(file.readAll());
  // The last mount at a point is the one visible there.
  for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
    if (it->mountPoint == wanted) {
      return forDevice(it->source, paths.labelFolder);
    }
  }
  return {};
}

} // namespace VolumeLabel
