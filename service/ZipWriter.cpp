/*
 * Streams deflated entries into a file and keeps a record of each for the central directory. The
 * order is begin(), any number of write() calls and end() for each entry, then finish() once.
 * Compressed bytes pass through m_out to put(), which advances m_offset; end() overwrites header
 * fields already counted and leaves it alone. Offsets are absolute and start at 0, so the file
 * must be empty and at its beginning when the writer is made. After an error the archive is
 * incomplete and has to be given up.
 */
#include "ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint16_t kVersion = 20; // deflate
constexpr std::uint16_t kDeflated = 8;
// 1980-01-01 00:00, the earliest DOS time: the same bytes for the same table.
constexpr std::uint16_t kDosTime = 0;
// Day in bits 0 to 4, month in bits 5 to 8, years since 1980 above them: 33 in all.
constexpr std::uint16_t kDosDate = (1 << 5) | 1;
// 0xFFFFFFFF itself announces ZIP64 fields to a reader.
constexpr std::uint64_t kMaxField = std::numeric_limits<std::uint32_t>::max() - 1;
// Where a local header holds the checksum and the two sizes.
constexpr qint64 kLocalChecksumOffset = 14;
constexpr std::size_t kOutputBytes = 256 * 1024;

// ZIP fields are little-endian whatever the machine: the local signature 0x04034b50 comes out as
// 50 4B 03 04.
void put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

// Keeps only the low 32 bits. Sizes and offsets stay within them because put() and deflateInto()
// refuse anything above kMaxField.
void put32(std::string& out, std::uint64_t value) {
  put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  put16(out, static_cast<std::uint16_t>((value >> 16) & 0xFFFF));
}

QString tooLarge() { return QStringLiteral("the workbook would be larger than 4 GB"); }

} // namespace

void ZipWriter::EndDeflate::operator()(z_stream_s* stream) const {
  deflateEnd(stream);
  delete stream;
}

ZipWriter::ZipWriter(QFileDevice& file, int level) : m_file(file), m_out(kOutputBytes) {
  // Value-initialised, so the allocator hooks are null and zlib uses its own. The plain deleter
  // holds the stream until deflateInit2 succeeds; EndDeflate would call deflateEnd on a stream
  // that was never set up.
  auto stream = std::make_unique<z_stream_s>();
  // Raw deflate: ZIP keeps its own header and checksum.
  if (deflateInit2(stream.get(), level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  m_stream.reset(stream.release());
}

ZipWriter::~ZipWriter() = default;

QString ZipWriter::writeError() const {
  return QStringLiteral("cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
}

std::optional<QString> ZipWriter::put(std::string_view bytes) {
  if (m_file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    return writeError();
  }
  m_offset += bytes.size();
  // Checked after the write, so the file may already hold the excess bytes when the error is
  // returned. This also bounds each entry's compressed size.
  if (m_offset > kMaxField) {
    return tooLarge();
  }
  return std::nullopt;
}

std::optional<QString> ZipWriter::begin(std::string_view name) {
  Entry entry;
  entry.name = std::string(name);
  // Taken before the header is written: end() seeks from here and the central directory points
  // here.
  entry.offset = m_offset;
  std::string header;
  put32(header, kLocalHeaderSignature);
  put16(header, kVersion);
  put16(header, 0); // flags
  put16(header, kDeflated);
  put16(header, kDosTime);
  put16(header, kDosDate);
  put32(header, 0); // checksum and sizes: written by end()
  put32(header, 0);
  put32(header, 0);
  put16(header, static_cast<std::uint16_t>(name.size()));
  put16(header, 0); // extra field
  header += name;
  m_entries.push_back(std::move(entry));
  // One zlib stream serves all entries. The reset drops the previous entry's history, since each
  // entry must inflate by itself.
  deflateReset(m_stream.get());
  return put(header);
}

std::optional<QString> ZipWriter::deflateInto(std::string_view data, int flush) {
  Entry& entry = m_entries.back();
  // zlib counts in 32 bits: feed it at most 1 GB at a time.
  constexpr std::size_t kMaxFeed = std::size_t{1} << 30;
  // Runs at least once even for empty data, because end() passes none and still needs the Z_FINISH
  // call.
  do {
    const std::size_t feed = std::min(data.size(), kMaxFeed);
    m_stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    m_stream->avail_in = static_cast<uInt>(feed);
    // Only the last portion carries the caller's flush: 2.5 GB goes in as 1, 1 and 0.5 GB, the
    // first two with Z_NO_FLUSH.
    const int step = feed == data.size() ? flush : Z_NO_FLUSH;
    if (feed > 0) {
      // crc32() answers 0 for no buffer, which would lose the checksum of the bytes so far.
      entry.crc = static_cast<std::uint32_t>(crc32(entry.crc, m_stream->next_in, m_stream->avail_in));
    }
    entry.size += feed;
    data.remove_prefix(feed);
    int result = Z_OK;
    // A full output buffer means zlib may hold more, so it is called again. When finishing, only
    // Z_STREAM_END shows that the stream is complete.
    do {
      m_stream->next_out = reinterpret_cast<Bytef*>(m_out.data());
      m_stream->avail_out = static_cast<uInt>(m_out.size());
      result = deflate(m_stream.get(), step);
      const std::size_t produced = m_out.size() - m_stream->avail_out;
      entry.compressedSize += produced;
      if (auto error = put({m_out.data(), produced})) {
        return error;
      }
    } while (m_stream->avail_out == 0 || (step == Z_FINISH && result != Z_STREAM_END));
  } while (!data.empty());
  // The uncompressed size needs its own check: well-compressing data can pass 4 GB while the
  // archive stays small.
  if (entry.size > kMaxField) {
    return tooLarge();
  }
  return std::nullopt;
}

std::optional<QString> ZipWriter::write(std::string_view data) {
  if (data.empty()) {
    return std::nullopt;
  }
  return deflateInto(data, Z_NO_FLUSH);
}

std::optional<QString> ZipWriter::end() {
  if (auto error = deflateInto({}, Z_FINISH)) {
    return error;
  }
  const Entry& entry = m_entries.back();
  std::string fields;
  put32(fields, entry.crc);
  put32(fields, entry.compressedSize);
  put32(fields, entry.size);
  // The second seek returns to the end of the archive; without it the next header would overwrite
  // this entry's data.
  if (!m_file.seek(static_cast<qint64>(entry.offset) + kLocalChecksumOffset) ||
      m_file.write(fields.data(), static_cast<qint64>(fields.size())) != static_cast<qint64>(fields.size()) ||
      !m_file.seek(static_cast<qint64>(m_offset))) {
    return writeError();
  }
  return std::nullopt;
}

std::optional<QString> ZipWriter::add(std::string_view name, std::string_view data) {
  if (auto error = begin(name)) {
    return error;
  }
  if (auto error = write(data)) {
    return error;
  }
  return end();
}

std::optional<QString> ZipWriter::finish() {
  // Read before put() moves m_offset on, as the end record must name where the directory starts.
  const std::uint64_t directoryOffset = m_offset;
  std::string directory;
  for (const Entry& entry : m_entries) {
    put32(directory, kCentralHeaderSignature);
    put16(directory, kVersion); // made by: MS-DOS attributes
    put16(directory, kVersion);
    put16(directory, 0); // flags
    put16(directory, kDeflated);
    put16(directory, kDosTime);
    put16(directory, kDosDate);
    put32(directory, entry.crc);
    put32(directory, entry.compressedSize);
    put32(directory, entry.size);
    put16(directory, static_cast<std::uint16_t>(entry.name.size()));
    put16(directory, 0); // extra field
    put16(directory, 0); // comment
    put16(directory, 0); // disk
    put16(directory, 0); // internal attributes
    put32(directory, 0); // external attributes
    put32(directory, entry.offset);
    directory += entry.name;
  }
  // Measured before the end record joins the same string, which the directory size must not
  // include.
  const std::size_t directorySize = directory.size();
  put32(directory, kEndSignature);
  put16(directory, 0); // this disk
  put16(directory, 0); // the directory's disk
  put16(directory, static_cast<std::uint16_t>(m_entries.size()));
  put16(directory, static_cast<std::uint16_t>(m_entries.size()));
  put32(directory, directorySize);
  put32(directory, directoryOffset);
  put16(directory, 0); // comment
  return put(directory);
}
