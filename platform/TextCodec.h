#pragma once

#include <QByteArray>
#include <QString>

// The stations' "system code page" is GBK: INI files, text exports, digests and the
// program's gb2312 XML files all go through here, and nowhere else.
// Stateless and thread-safe (each call opens its own iconv descriptor).
namespace TextCodec {

[[nodiscard]] QString fromGbk(const QByteArray& bytes);

// Characters GBK cannot hold become '?', as a Windows ANSI conversion would do.
[[nodiscard]] QByteArray toGbk(const QString& text);

// Characters GBK cannot hold become numeric character references (&#NNNN;) so
// an XML document keeps every character the operator typed.
[[nodiscard]] QByteArray toGbkWithCharRefs(const QString& text);

[[nodiscard]] bool canEncodeGbk(const QString& text);

// The text cut to at most maxBytes GBK bytes without splitting a character.
[[nodiscard]] QByteArray gbkPrefix(const QString& text, int maxBytes);

} // namespace TextCodec
