/*
 * Turns a list of files, folders and symbolic links into a zip file through libarchive. writeZip()
 * writes a header for each entry, then the data of regular files, and gathers success in one flag,
 * so a single failure makes the result false.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <utility>

// Writes small zip archives for the updater's tests (needs LibArchive::LibArchive).
namespace TestArchive {

struct Entry {
  // A name alone describes an empty regular file.
  Entry(QString entryName, QByteArray bytes = {}, unsigned int entryType = AE_IFREG, QString target = {})
      : name(std::move(entryName)), data(std::move(bytes)), type(entryType), linkTarget(std::move(target)) {}
  QString name;
  QByteArray data;
  unsigned int type = AE_IFREG; // AE_IFDIR, AE_IFLNK
  QString linkTarget;           // symbolic link target
};

// False when libarchive refused to write it.
inline bool writeZip(const QString& path, const QList<Entry>& entries, bool compress = false) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  if (!compress) {
    // "store" puts the file bytes into the archive unchanged.
    archive_write_set_format_option(a, "zip", "compression", "store");
  }
  bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
  for (const Entry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, e.name.toUtf8().constData());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, e.type == AE_IFDIR ? 0755 : 0644);
    // The header carries the size, so it must match the data that follows; folders and links have
    // none, and data given for them is ignored.
    archive_entry_set_size(entry, e.type == AE_IFREG ? e.data.size() : 0);
    if (e.type == AE_IFLNK) {
      archive_entry_set_symlink_utf8(entry, e.linkTarget.toUtf8().constData());
    }
    // After a failure the writes are skipped by the short circuit, while the loop still frees each
    // entry.
    ok = ok && archive_write_header(a, entry) == ARCHIVE_OK;
    if (e.type == AE_IFREG && !e.data.isEmpty()) {
      // Returns the number of bytes taken; fewer than the entry holds counts as failure.
      ok = ok && archive_write_data(a, e.data.constData(), size_t(e.data.size())) == e.data.size();
    }
    archive_entry_free(entry);
  }
  // Closing writes the zip's central directory, so its result counts too. It stands left of && to
  // run even when ok is already false.
  ok = archive_write_close(a) == ARCHIVE_OK && ok;
  archive_write_free(a);
  return ok;
}

} // namespace TestArchive
