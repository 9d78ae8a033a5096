#pragma once

#include <QByteArray>
#include <QtGlobal>

// An APP1 Exif segment holding only the orientation tag, placed right after SOI: what a camera
// writes when it was held turned.
inline QByteArray WithExifOrientation(const QByteArray& jpeg, quint16 orientation) {
  QByteArray tiff("II*\0\x08\0\0\0", 8);
  tiff += QByteArray("\x01\x00", 2);                         // one IFD entry
  tiff += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00", 8); // 0x0112 SHORT x1
  tiff += QByteArray(1, static_cast<char>(orientation)) + QByteArray(3, '\0');
  tiff += QByteArray(4, '\0');                               // no next IFD
  const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
  QByteArray segment("\xFF\xE1", 2);
  const quint16 length = static_cast<quint16>(payload.size() + 2);
  segment += static_cast<char>(length >> 8);
  segment += static_cast<char>(length & 0xFF);
  segment += payload;
  return jpeg.left(2) + segment + jpeg.mid(2);
}
