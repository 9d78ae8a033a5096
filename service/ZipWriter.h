#pragma once

#include <QFileDevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct z_stream_s;

// Writes a ZIP archive to an open, seekable file: an entry is begun, its bytes are deflated
// (zlib) as they come, and its end writes its size and checksum back into its header;
// finish() closes the archive with the central directory. No ZIP64: an archive or entry past
// 4 GB is refused. Used by one thread at a time; the file stays the caller's.
class ZipWriter {
public:
  // level: 1 (fastest) to 9 (smallest).
  ZipWriter(QFileDevice& file, int level);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Each returns the error text, or nothing. Names are ASCII.
  [[nodiscard]] std::optional<QString> begin(std::string_view name);
  [[nodiscard]] std::optional<QString> write(std::string_view data);
  [[nodiscard]] std::optional<QString> end();
  // One whole entry.
  [[nodiscard]] std::optional<QString> add(std::string_view name, std::string_view data);
  [[nodiscard]] std::optional<QString> finish();

private:
  struct Entry {
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
  };
  struct EndDeflate {
    void operator()(z_stream_s* stream) const;
  };

  [[nodiscard]] std::optional<QString> deflateInto(std::string_view data, int flush);
  [[nodiscard]] std::optional<QString> put(std::string_view bytes);
  [[nodiscard]] QString writeError() const;

  QFileDevice& m_file;
  std::unique_ptr<z_stream_s, EndDeflate> m_stream;
  std::vector<char> m_out;
  std::vector<Entry> m_entries;
  std::uint64_t m_offset = 0;
};
