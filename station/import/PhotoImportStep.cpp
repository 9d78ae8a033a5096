/*
 * Turns a source picture into a stored photo and thumbnail without exposing half-written files.
 * prepare writes both under temporary names and returns them in a Prepared, which the caller must
 * pass on to either commit or discard. takeNumber supplies the final names and is meant to be
 * called between the two halves, so that a bad picture costs no number. Errors travel as text in
 * the expected result.
 */
#include "import/PhotoImportStep.h"

#include "FileQueries.h"
#include "import/ImportPictures.h"
#include "JpegWriter.h"
#include "PhotoStoreNames.h"
#include "import/PhotoThumbnail.h"
#include "RoundHalfEven.h"
#include "UserInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace PhotoImportStep {
namespace {

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The file lies in the batch folder so that the later rename stays on one file system.
// Auto-removal is off because the file must outlive this object until commit or discard.
std::unique_ptr<QTemporaryFile> openTemporary(const QString& folder) {
  auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.import-XXXXXX.part"));
  file->setAutoRemove(false);
  if (!file->open()) {
    return nullptr;
  }
  return file;
}

// Flushing brings out write errors that buffering would hide, and hands the bytes to the system
// before a later fsync.
tl::expected<void, QString> writeAll(QFile& out, const QByteArray& bytes) {
  if (out.write(bytes) != bytes.size() || !out.flush()) {
    return tl::unexpected(QStringLiteral("无法写入：") + out.errorString());
  }
  return {};
}

// Pictures with transparency are stored on white: JPEG has no alpha, and the encoder would
// otherwise turn transparent parts black.
QImage opaqueOnWhite(const QImage& image) {
  if (!image.hasAlphaChannel()) {
    return image.convertToFormat(QImage::Format_RGB32);
  }
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter painter(&flat);
  painter.drawImage(0, 0, image);
  painter.end();
  return flat;
}

// Syncing the folder makes the renames themselves survive a power loss. It is a best effort: a
// folder that cannot be opened is skipped.
void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// std::rename replaces an existing target in one step, where QFile::rename would refuse.
bool renameOver(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

// A 4000x3000 photo fitted into a 200x200 cell becomes 200x150, so the scale is 200 / 4000 = 0.05.
double thumbnailScale(QSize photo, QSize cell) {
  if (!cell.isValid() || cell.isEmpty() || photo.width() <= 0) {
    return kScaleWithoutCell;
  }
  const QSize fitted = ImportPictures::fitIntoBox(photo, cell);
  return double(fitted.width()) / photo.width();
}

// The minimum keeps very flat pictures usable: 4000x4 at 0.05 gives 200x0 after rounding, which
// becomes 200x1.
QSize thumbnailSize(QSize photo, double scale) {
  return {std::max(1, static_cast<int>(roundHalfEven(photo.width() * scale))),
          std::max(1, static_cast<int>(roundHalfEven(photo.height() * scale)))};
}

tl::expected<Prepared, QString> prepare(const QString& source, const Options& options) {
  Prepared prepared;
  prepared.source = source;
  prepared.sourceExtension = FileExtension(source);
  prepared.createTime = GetFileTime(source, FileTimeKind::Creation);
  prepared.durable = options.durable;

  // Read once: the same bytes are stored and decoded for the thumbnail.
  const auto bytes = ImportPictures::readWhole(source);
  if (!bytes) {
    return tl::unexpected(bytes.error());
  }
  const auto header = ImportPictures::probe(*bytes);
  if (!header) {
    return tl::unexpected(header.error());
  }
  if (!QDir().mkpath(options.folderPath)) {
    return tl::unexpected(QStringLiteral("无法创建文件夹：") + options.folderPath);
  }
  const auto photoFile = openTemporary(options.folderPath);
  const auto thumbFile = openTemporary(options.folderPath);
  if (!photoFile || !thumbFile) {
    return tl::unexpected(QStringLiteral("无法写入：") + options.folderPath);
  }
  prepared.tempPhoto = photoFile->fileName();
  prepared.tempThumb = thumbFile->fileName();
  // From here on both temporary files exist and nothing removes them by itself, so each later
  // failure has to return through this.
  const auto fail = [&prepared](const QString& reason) -> tl::expected<Prepared, QString> {
    discard(prepared);
    return tl::unexpected(reason);
  };

  PhotoThumbnail::Thumbnail thumbnail;
  // Stored bytes and thumbnail share one origin in both branches: the bytes read above, or the
  // flattened image that is encoded. The thumbnail therefore shows what the stored file holds.
  if (options.mode == StoreMode::CopyUnchanged || (header->format == "jpeg" || header->format == "jpg")) {
    if (auto written = writeAll(*photoFile, *bytes); !written) {
      return fail(written.error());
    }
    // The thumbnail also proves that what was stored is a whole picture.
    auto made = PhotoThumbnail::fromBytes(*bytes, options.cellSize);
    if (!made) {
      return fail(made.error());
    }
    thumbnail = std::move(*made);
  } else {
    const auto decoded = ImportPictures::decodeWhole(source);
    if (!decoded) {
      return fail(decoded.error());
    }
    const QImage photo = opaqueOnWhite(*decoded);
    if (auto written = EncodeJpeg(*photoFile, photo, kEncodedPhotoQuality); !written) {
      return fail(written.error());
    }
    thumbnail = PhotoThumbnail::fromImage(photo, options.cellSize);
  }
  // Needs the open handle, so it comes before close, and it precedes the rename so that the final
  // name does not point to data still unwritten. Only the photo is synced; the thumbnail is not.
  if (options.durable && ::fsync(photoFile->handle()) != 0) {
    return fail(systemError());
  }
  photoFile->close();
  if (auto written = EncodeJpeg(*thumbFile, thumbnail.image, -1); !written) {
    return fail(written.error());
  }
  thumbFile->close();
  prepared.scale = thumbnail.scale;
  return prepared;
}

tl::expected<void, QString> commit(const Prepared& prepared, const QString& photoPath, const QString& thumbPath) {
  if (!renameOver(prepared.tempPhoto, photoPath)) {
    // Taken before discard, whose file removals may overwrite errno.
    const QString reason = systemError();
    discard(prepared);
    return tl::unexpected(reason);
  }
  if (!renameOver(prepared.tempThumb, thumbPath)) {
    const QString reason = systemError();
    // The photo already has its final name; removing it avoids a photo without a thumbnail.
    QFile::remove(photoPath);
    discard(prepared);
    return tl::unexpected(reason);
  }
  if (prepared.durable) {
    syncFolder(photoPath.left(photoPath.lastIndexOf(u'/')));
  }
  return {};
}

// Loops until both names are free. With FileID at 7 and a file of number 7 present, 7 is skipped,
// 8 is returned and FileID ends at 9. Skipped numbers are not given back.
Numbered takeNumber(const QString& folderPath, const QString& namePrefix, const QString& photoExtension,
                    const QString& sourceExtension) {
  const QString folder = folderPath.endsWith(u'/') ? folderPath : folderPath + u'/';
  for (;;) {
    Numbered numbered;
    EditUserInfo([&numbered](TUserInfo& user) { numbered.fileId = user.FileID++; });
    numbered.photoPath = folder + PhotoFileName(namePrefix, numbered.fileId, photoExtension);
    numbered.thumbPath = folder + ThumbFileName(namePrefix, numbered.fileId, sourceExtension);
    if (!QFileInfo::exists(numbered.photoPath) && !QFileInfo::exists(numbered.thumbPath)) {
      return numbered;
    }
    qWarning("import: %s is taken; the next number is used", qPrintable(numbered.photoPath));
  }
}

// Empty names mean that no temporary file was made. Removing a file that was already renamed or
// deleted does nothing, so a half-finished commit can call this too.
void discard(const Prepared& prepared) {
  if (!prepared.tempPhoto.isEmpty()) {
    QFile::remove(prepared.tempPhoto);
  }
  if (!prepared.tempThumb.isEmpty()) {
    QFile::remove(prepared.tempThumb);
  }
}

} // namespace PhotoImportStep
