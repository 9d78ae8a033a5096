#pragma once

#include <QByteArray>
#include <QString>

// The update server's install.xml: the first child of the root element carries "ad" (the
// advertisement for receipts), "version" (an integer) and "download" (the update archive's
// file name in the same folder). Pure, any thread.
struct InstallXml {
  enum class Kind {
    Read,    // ad, version and download as the server wrote them
    Empty,   // no root element child: nothing offered
    Refused  // not a readable document or no integer version; reason says why
  };
  Kind kind = Kind::Empty;
  QString ad;
  int version = 0;
  QString download;
  QString reason;
};

// The server's file is small; a larger one is refused before it is read.
inline constexpr qint64 kMaxInstallXmlBytes = 64 * 1024;

[[nodiscard]] InstallXml ReadInstallXml(const QByteArray& bytes);

// Whether an archive name from install.xml may become a file of the program folder: one
// plain name with nothing that climbs out of the folder, hides the file or reaches a device.
[[nodiscard]] bool IsPlainArchiveName(const QString& name);
