#pragma once

#include <QStringView>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

// A growing UTF-8 byte buffer for writing large XML documents quickly: markup is appended as
// is, texts are encoded and escaped in one pass with no per-character calls. Not shared
// between threads.
class XmlUtf8Buffer {
public:
  XmlUtf8Buffer() = default;

  void reserve(std::size_t bytes);
  // Keeps the memory for the next piece.
  void clear() { m_size = 0; }
  void append(std::string_view markup) {
    char* out = room(markup.size());
    std::char_traits<char>::copy(out, markup.data(), markup.size());
    m_size += markup.size();
  }
  void append(char c) {
    *room(1) = c;
    ++m_size;
  }
  void appendNumber(std::size_t value);

  // Element or attribute text as UTF-8 with &, <, > and " escaped. Characters XML 1.0 does
  // not allow (most controls, unpaired surrogates, U+FFFE and U+FFFF) are left out: a text
  // from outside must never make the document unreadable. A carriage return is written as a
  // character reference, since a reader would turn a literal one into a line feed.
  void appendText(QStringView text);

  [[nodiscard]] std::string_view view() const { return {m_data.get(), m_size}; }
  [[nodiscard]] std::size_t size() const { return m_size; }

private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };

  char* room(std::size_t bytes) {
    if (m_capacity - m_size < bytes) {
      grow(bytes);
    }
    return m_data.get() + m_size;
  }
  void grow(std::size_t bytes);

  std::unique_ptr<char, Free> m_data;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};
