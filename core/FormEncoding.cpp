/*
 * Escapes a value byte by byte over its UTF-8 form: "A&B" becomes "A%26B" and "é", two bytes,
 * becomes "%C3%A9". Spaces and control characters below 0x20 stay unchanged.
 */
#include "FormEncoding.h"

QString FormEncodeValue(const QString& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const QByteArray bytes = value.toUtf8();
  QString encoded;
  encoded.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x7E && byte != '%' && byte != '&' && byte != '+' && byte != '=') {
      encoded.append(QLatin1Char(c));
    } else {
      encoded.append(u'%');
      encoded.append(QLatin1Char(kHex[byte >> 4]));
      encoded.append(QLatin1Char(kHex[byte & 0x0F]));
    }
  }
  return encoded;
}
