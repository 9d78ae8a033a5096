/*
 * Converts between Qt strings and GBK bytes through iconv. Encoding copies ASCII directly and
 * sends other characters through convertChunk() one at a time, so a failure concerns exactly one
 * character and the caller can choose its substitute. Decoding hands iconv the whole buffer and
 * resumes after each bad byte. If iconv offers no GBK converter, both directions fall back to
 * Latin-1.
 */
#include "TextCodec.h"

#include <QList>

#include <iconv.h>
#include <cstring>

#include <cerrno>
#include <memory>

namespace {

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle openConverter(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open() reports failure as -1, not null. Turning it into an empty handle lets callers
  // test it simply and keeps iconv_close() from being called on -1.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return nullptr;
  }
  return IconvHandle(cd);
}

// Converts one UTF-8 code point sequence; returns false when GBK has no such character.
bool convertChunk(iconv_t cd, const QByteArray& utf8, QByteArray& out) {
  char* in = const_cast<char*>(utf8.constData());
  size_t inLeft = static_cast<size_t>(utf8.size());
  // Ample for one character, which takes at most two bytes in GBK.
  char buffer[16];
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  // Resets the descriptor, which is reused from character to character, so a failed conversion
  // leaves no state behind for the next one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // On failure nothing has been added to out, so the caller can append its substitute straight
  // away.
  if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
    return false;
  }
  out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
  return true;
}

enum class Unencodable { Question, CharRef };

QByteArray encode(const QString& text, Unencodable mode) {
  QByteArray out;
  out.reserve(text.size() + text.size() / 4);
  IconvHandle cd = openConverter("GBK", "UTF-8");
  if (!cd) {
    return text.toLatin1();
  }
  // Runs of ASCII are copied as they are; whole documents of the station are mostly ASCII,
  // and going through iconv one character at a time made saving a large journal slow.
  const char16_t* const units = reinterpret_cast<const char16_t*>(text.utf16());
  const qsizetype size = text.size();
  qsizetype i = 0;
  while (i < size) {
    const qsizetype runStart = i;
    while (i < size && units[i] < 0x80) {
      ++i;
    }
    if (i > runStart) {
      const qsizetype at = out.size();
      out.resize(at + (i - runStart));
      char* target = out.data() + at;
      for (qsizetype k = runStart; k < i; ++k) {
        *target++ = static_cast<char>(units[k]);
      }
    }
    if (i >= size) {
      break;
    }
    char32_t cp = units[i];
    // A surrogate pair is one character and uses up two units: D83D DE00 becomes U+1F600, which in
    // CharRef mode is written as &#128512; and otherwise as a single '?'.
    if (QChar::isHighSurrogate(units[i]) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
      cp = QChar::surrogateToUcs4(units[i], units[i + 1]);
      i += 2;
    } else {
      if (QChar::isSurrogate(units[i])) {
        cp = QChar::ReplacementCharacter; // a lone half of a pair, as QString::toUcs4 reads it
      }
      ++i;
    }
    const QByteArray utf8 = QString::fromUcs4(&cp, 1).toUtf8();
    if (!convertChunk(static_cast<iconv_t>(cd.get()), utf8, out)) {
      if (mode == Unencodable::CharRef) {
        out.append("&#" + QByteArray::number(uint(cp)) + ';');
      } else {
        out.append('?');
      }
    }
  }
  return out;
}

} // namespace

namespace TextCodec {

QString fromGbk(const QByteArray& bytes) {
  IconvHandle cd = openConverter("UTF-8", "GBK");
  if (!cd) {
    return QString::fromLatin1(bytes);
  }
  // Three bytes per input byte is enough: a two-byte GBK character needs at most three in UTF-8,
  // and a bad byte becomes a three-byte replacement character.
  QByteArray out(bytes.size() * 3 + 4, Qt::Uninitialized);
  char* in = const_cast<char*>(bytes.constData());
  size_t inLeft = static_cast<size_t>(bytes.size());
  char* outPtr = out.data();
  size_t outLeft = static_cast<size_t>(out.size());
  // iconv moves the pointers past what it has converted, so after an error they stand at the
  // offending byte and the loop carries on from there.
  while (inLeft > 0) {
    if (iconv(static_cast<iconv_t>(cd.get()), &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
      break;
    }
    if (errno == EILSEQ || errno == EINVAL) {
      // A broken or truncated double-byte sequence: keep going with a replacement
      // character rather than losing the rest of the text.
      static constexpr char replacement[] = "\xEF\xBF\xBD";
      if (outLeft < 3) {
        break;
      }
      memcpy(outPtr, replacement, 3);
      outPtr += 3;
      outLeft -= 3;
      // Skips one byte only, as the next may start a good character: 41 FF 42 decodes to "A", a
      // replacement character and "B".
      ++in;
      --inLeft;
    } else {
      break;
    }
  }
  out.truncate(static_cast<qsizetype>(outPtr - out.data()));
  return QString::fromUtf8(out);
}

QByteArray toGbk(const QString& text) { return encode(text, Unencodable::Question); }

QByteArray toGbkWithCharRefs(const QString& text) { return encode(text, Unencodable::CharRef); }

// Stops at the first character that fails; sink only receives the unused output. Without a
// converter the answer is false, even for plain ASCII.
bool canEncodeGbk(const QString& text) {
  IconvHandle cd = openConverter("GBK", "UTF-8");
  if (!cd) {
    return false;
  }
  QByteArray sink;
  for (uint cp : text.toUcs4()) {
    if (cp < 0x80) {
      continue;
    }
    if (!convertChunk(static_cast<iconv_t>(cd.get()),
                      QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1).toUtf8(), sink)) {
      return false;
    }
  }
  return true;
}

QByteArray gbkPrefix(const QString& text, int maxBytes) {
  QByteArray out;
  for (uint cp : text.toUcs4()) {
    const QByteArray one = toGbk(QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1));
    // Stops at the first character that does not fit instead of trying shorter ones after it. For
    // "a中b" and a limit of 2, "a" takes one byte and "中" would make three, so the result is "a".
    if (out.size() + one.size() > maxBytes) {
      break;
    }
    out.append(one);
  }
  return out;
}

} // namespace TextCodec
