/*
 * Encodes and escapes UTF-16 text as UTF-8 directly in one malloc'd block. An append asks room()
 * for space, writes through the returned pointer and then advances m_size, so bytes past m_size
 * mean nothing. Since grow() may move the block, a pointer from room() holds only until the next
 * call of room() or reserve().
 */
#include "XmlUtf8Buffer.h"

#include <algorithm>
#include <charconv>
#include <new>

namespace {

// The longest output one UTF-16 unit can produce: "&amp;" and "&#13;".
constexpr std::size_t kMaxBytesPerUnit = 5;

} // namespace

void XmlUtf8Buffer::reserve(std::size_t bytes) {
  if (bytes > m_capacity) {
    grow(bytes - m_size);
  }
}

// Doubling keeps the total copying proportional to the bytes written, however small the appends
// are.
void XmlUtf8Buffer::grow(std::size_t bytes) {
  const std::size_t capacity = std::max({m_size + bytes, m_capacity * 2, std::size_t{4096}});
  char* data = static_cast<char*>(std::realloc(m_data.get(), capacity));
  if (data == nullptr) {
    throw std::bad_alloc();
  }
  // realloc has already disposed of the old block, so it must be released, not freed again. On
  // failure that block still belongs to m_data and the contents survive the exception.
  m_data.release();
  m_data.reset(data);
  m_capacity = capacity;
}

void XmlUtf8Buffer::appendNumber(std::size_t value) {
  // 20 digits hold the largest 64-bit value, 18446744073709551615.
  char* out = room(20);
  m_size = static_cast<std::size_t>(std::to_chars(out, out + 20, value).ptr - m_data.get());
}

void XmlUtf8Buffer::appendText(QStringView text) {
  char* const start = room(static_cast<std::size_t>(text.size()) * kMaxBytesPerUnit);
  char* out = start;
  const char16_t* in = text.utf16();
  const char16_t* const end = in + text.size();
  const auto put = [&out](std::string_view s) {
    std::char_traits<char>::copy(out, s.data(), s.size());
    out += s.size();
  };
  while (in != end) {
    const char16_t u = *in++;
    if (u < 0x80) {
      if (u >= 0x20 && u != u'<' && u != u'>' && u != u'&' && u != u'"') {
        *out++ = static_cast<char>(u);
        continue;
      }
      switch (u) {
      case u'<': put("&lt;"); break;
      case u'>': put("&gt;"); break;
      case u'&': put("&amp;"); break;
      case u'"': put("&quot;"); break;
      case u'\t':
      case u'\n': *out++ = static_cast<char>(u); break;
      case u'\r': put("&#13;"); break;
      default: break; // other controls are not XML characters
      }
    } else if (u < 0x800) {
      *out++ = static_cast<char>(0xC0 | (u >> 6));
      *out++ = static_cast<char>(0x80 | (u & 0x3F));
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      if (u <= 0xDBFF && in != end && *in >= 0xDC00 && *in <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600, written as F0 9F 98 80.
        const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (*in++ - 0xDC00);
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
      }
    } else if (u < 0xFFFE) {
      *out++ = static_cast<char>(0xE0 | (u >> 12));
      *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  m_size += static_cast<std::size_t>(out - start);
}
