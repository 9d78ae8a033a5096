/*
 * Escapes the UTF-8 bytes above 0x7E one at a time, so "é" becomes "%C3%A9".
 */
#include "FormValueEncoding.h"

QString FormEncodeValue(const QString& value) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  QString encoded;
  const QByteArray bytes = value.toUtf8();
  // Room for the worst case, in which each byte turns into three characters.
  encoded.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x7E) {
      encoded += QLatin1Char(static_cast<char>(byte));
    } else {
      encoded += u'%';
      encoded += QChar(kHex[byte >> 4]);
      encoded += QChar(kHex[byte & 0x0F]);
    }
  }
  return encoded;
}
