/*
 * Converts text to hexadecimal digits and back; one function serves both directions, since the
 * same exclusive-or applied twice restores the bytes.
 */
#include "OfflineScramble.h"

#include <array>
#include <cctype>

namespace {

constexpr std::array<quint8, 8> kKey{0x5A, 0xC3, 0x17, 0x8E, 0x2B, 0xF4, 0x61, 0x9D};

QByteArray applyKey(QByteArray bytes) {
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(static_cast<quint8>(bytes[i]) ^ kKey[static_cast<size_t>(i % 8)]);
  }
  return bytes;
}

} // namespace

QString ScrambleOfflineText(const QString& text) {
  return QString::fromLatin1(applyKey(text.toUtf8()).toHex().toUpper());
}

QString UnscrambleOfflineText(const QString& scrambled) {
  const QByteArray hex = scrambled.toLatin1();
  if (hex.size() % 2 != 0) {
    return {};
  }
  // QByteArray::fromHex skips characters that are not digits, which would shift the later bytes
  // against the key.
  for (const char c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return {};
    }
  }
  return QString::fromUtf8(applyKey(QByteArray::fromHex(hex)));
}
