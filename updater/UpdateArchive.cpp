/*
 * Unpacks an archive entry by entry in one pass, stopping at the first error. For each header
 * Extract() takes the stored name, lets EntryRefusal() judge it in its raw form, and only then
 * uses NormalisedName() to build the path below the staging folder. Folders are created at once;
 * files are copied block by block with progress reports and listed in the result. Refusal happens
 * as entries are reached, so earlier ones may already be on disk.
 */
#include "UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>

#include <clocale>
#include <locale.h>
#include <memory>

namespace UpdateArchive {
namespace {

struct ArchiveDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};

// libarchive converts names through the thread's character set; names must come out as UTF-8
// whatever the process locale is. Per thread, so it cannot disturb other threads.
class Utf8Names final {
public:
  // Only character handling is switched. If the locale is not available the handle is null, the
  // thread keeps its own locale and the destructor does nothing.
  Utf8Names() : m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr))) {
    if (m_locale != locale_t(nullptr)) {
      m_previous = uselocale(m_locale);
    }
  }
  ~Utf8Names() {
    if (m_locale != locale_t(nullptr)) {
      // The previous locale goes back first, since a locale must not be freed while the thread
      // uses it.
      uselocale(m_previous);
      freelocale(m_locale);
    }
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

private:
  locale_t m_locale;
  locale_t m_previous = locale_t(nullptr);
};

QString archiveError(archive* a, const QString& what) {
  const char* text = archive_error_string(a);
  return what + QStringLiteral(": ") + (text != nullptr ? QString::fromUtf8(text) : QStringLiteral("unknown error"));
}

QString entryName(archive_entry* entry) {
  if (const char* utf8 = archive_entry_pathname_utf8(entry)) {
    return QString::fromUtf8(utf8);
  }
  // Without a UTF-8 form the stored bytes are read in the local encoding. If those are missing
  // too, the name is empty, which EntryRefusal() rejects for a file.
  if (const char* raw = archive_entry_pathname(entry)) {
    return QString::fromLocal8Bit(raw);
  }
  return {};
}

QString hardlinkOf(archive_entry* entry) {
  if (const char* utf8 = archive_entry_hardlink_utf8(entry)) {
    return QString::fromUtf8(utf8);
  }
  const char* raw = archive_entry_hardlink(entry);
  return raw != nullptr ? QString::fromLocal8Bit(raw) : QString();
}

} // namespace

// Turns "a\.\b//c.txt" into "a/b/c.txt". It also drops a leading slash and keeps "..", so
// EntryRefusal() must see the name before this result is used as a path.
QString NormalisedName(const QString& name) {
  QStringList kept;
  for (const QString& segment : QString(name).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts)) {
    if (segment != QLatin1String(".")) {
      kept.append(segment);
    }
  }
  return kept.join(u'/');
}

std::optional<QString> EntryRefusal(const QString& name, unsigned int fileType, const QString& hardlinkTarget) {
  const QString slashed = QString(name).replace(u'\\', u'/');
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  if (slashed.startsWith(u'/') || drive.match(slashed).hasMatch()) {
    return QStringLiteral("absolute path");
  }
  // Whole segments are compared, so "a/../b" is refused while "a..b" passes.
  if (slashed.split(u'/').contains(QStringLiteral(".."))) {
    return QStringLiteral("path contains '..'");
  }
  // A hard-link entry can carry the regular-file type, so the switch below would not catch it.
  if (!hardlinkTarget.isEmpty()) {
    return QStringLiteral("hard link");
  }
  switch (fileType) {
  case AE_IFREG:
  case AE_IFDIR:
    break;
  case AE_IFLNK:
    return QStringLiteral("symbolic link");
  case AE_IFCHR:
  case AE_IFBLK:
    return QStringLiteral("device");
  case AE_IFIFO:
    return QStringLiteral("FIFO");
  case AE_IFSOCK:
    return QStringLiteral("socket");
  default:
    return QStringLiteral("unknown entry type");
  }
  // A folder entry such as "./" normalises to nothing and means the staging folder itself; a file
  // needs a name of its own.
  if (NormalisedName(slashed).isEmpty() && fileType != AE_IFDIR) {
    return QStringLiteral("empty name");
  }
  for (const QChar c : slashed) {
    if (c.unicode() < 0x20) {
      return QStringLiteral("control character in the name");
    }
  }
  return std::nullopt;
}

Result Extract(const QString& archivePath, const QString& stagingFolder,
               const std::function<void(const Progress&)>& progress) {
  // Declared before the reader, so the locale stays in force until the reader has been freed.
  const Utf8Names utf8;
  Result result;
  const std::unique_ptr<archive, ArchiveDeleter> reader(archive_read_new());
  archive* a = reader.get();
  // The formats are registered before the option that names "rar", and all of this comes before
  // the archive is opened.
  archive_read_support_format_rar(a);
  archive_read_support_format_rar5(a);
  archive_read_support_format_zip(a);
  // RAR 4 archives made on Chinese Windows without Unicode names store GBK bytes.
  archive_read_set_format_option(a, "rar", "hdrcharset", "GBK");
  const QByteArray path = QFile::encodeName(archivePath);
  if (archive_read_open_filename(a, path.constData(), 64 * 1024) != ARCHIVE_OK) {
    result.error = archiveError(a, QStringLiteral("cannot open the archive"));
    return result;
  }
  Progress state;
  state.archiveTotal = QFileInfo(archivePath).size();
  const QDir staging(stagingFolder);
  archive_entry* entry = nullptr;
  for (;;) {
    const int next = archive_read_next_header(a, &entry);
    if (next == ARCHIVE_EOF) {
      break;
    }
    if (next != ARCHIVE_OK && next != ARCHIVE_WARN) {
      result.error = archiveError(a, QStringLiteral("damaged archive"));
      return result;
    }
    const QString name = entryName(entry);
    const unsigned int type = archive_entry_filetype(entry);
    if (const auto refusal = EntryRefusal(name, type, hardlinkOf(entry))) {
      // Both values go into one arg() call, so a "%2" inside the entry's name is not taken for a
      // placeholder.
      result.error = QStringLiteral("refused entry \"%1\": %2").arg(name.left(200), *refusal);
      return result;
    }
    const QString relative = NormalisedName(name);
    if (type == AE_IFDIR) {
      if (!relative.isEmpty() && !staging.mkpath(relative)) {
        result.error = QStringLiteral("cannot create the folder \"%1\"").arg(relative);
        return result;
      }
      continue;
    }
    const QString target = staging.filePath(relative);
    // An archive may list "bin/tool" without an entry for "bin", so the parent is created here. A
    // folder already standing at the target path is an error.
    if (!staging.mkpath(QFileInfo(relative).path()) || QFileInfo(target).isDir()) {
      result.error = QStringLiteral("cannot place \"%1\"").arg(relative);
      return result;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      result.error = QStringLiteral("cannot write \"%1\": %2").arg(relative, out.errorString());
      return result;
    }
    state.entry = name;
    state.entryDone = 0;
    state.entryTotal = archive_entry_size_is_set(entry) ? qint64(archive_entry_size(entry)) : 0;
    for (;;) {
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      const int read = archive_read_data_block(a, &block, &size, &offset);
      if (read == ARCHIVE_EOF) {
        break;
      }
      if (read != ARCHIVE_OK && read != ARCHIVE_WARN) {
        result.error = archiveError(a, QStringLiteral("cannot unpack \"%1\"").arg(relative));
        return result;
      }
      // Blocks carry their own offset and may leave gaps, so the file position follows the offset.
      // A short write counts as a failure.
      if ((offset != out.pos() && !out.seek(offset)) ||
          out.write(static_cast<const char*>(block), qint64(size)) != qint64(size)) {
        result.error = QStringLiteral("cannot write \"%1\": %2").arg(relative, out.errorString());
        return result;
      }
      state.entryDone = out.pos();
      // Filter -1 counts the raw bytes taken from the archive file, which matches archiveTotal,
      // the file's size on disk.
      state.archiveDone = qint64(archive_filter_bytes(a, -1));
      if (progress) {
        progress(state);
      }
    }
    // QFile buffers writes, so a full disk may show only here; close() returns no result.
    if (!out.flush()) {
      result.error = QStringLiteral("cannot write \"%1\": %2").arg(relative, out.errorString());
      return result;
    }
    // One execute bit is enough to make the file executable for everybody, and the other stored
    // bits are dropped: 0700 becomes 0755, 0640 becomes 0644.
    const bool executable = (archive_entry_perm(entry) & 0111) != 0;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther |
                       (executable ? QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther
                                   : QFileDevice::Permissions()));
    out.close();
    // A name stored twice overwrites the earlier file but is listed once; StagedInstall would find
    // no source for a second rename.
    if (!result.files.contains(relative)) {
      result.files.append(relative);
    }
    // This last report also covers an empty file, which yields no data block.
    state.entryDone = state.entryTotal;
    state.archiveDone = qint64(archive_filter_bytes(a, -1));
    if (progress) {
      progress(state);
    }
  }
  return result;
}

} // namespace UpdateArchive
