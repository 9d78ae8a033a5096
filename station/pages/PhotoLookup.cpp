/*
 * Finds a photo by a part of its name, first among the records in memory and otherwise among the
 * files of the photo store, and builds a record for a stored file. The list search returns an
 * index and the store search a path, which StoredPhotoRecord turns into a record the caller owns.
 * Nothing is kept between calls.
 */
#include "pages/PhotoLookup.h"

#include "FolderListing.h"
#include "PhotoList.h"
#include "import/PhotoImportStep.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The ending is tested on the name without its last extension: "a_T.JPG" gives "a_T" and counts as
// a thumbnail.
bool isStoreExtra(const QString& path) {
  const QString base = QFileInfo(path).completeBaseName();
  return base.endsWith(QLatin1String("_t"), Qt::CaseInsensitive) ||
         base.endsWith(QLatin1String("_qrcode"), Qt::CaseInsensitive);
}

} // namespace

// An empty text is contained in every name, so it matches the first photo of a list that is not
// empty.
int FindPhotoInList(const TPhotoList& photos, const QString& text, int mode) {
  for (int i = 0; i < photos.size(); ++i) {
    const PhotoRecord* photo = photos.at(i);
    const QString name = QFileInfo(mode == 0 ? photo->SourceName : photo->FileName).fileName();
    if (name.contains(text, Qt::CaseInsensitive)) {
      return i;
    }
  }
  return -1;
}

QString FindStoredPhoto(const QString& photoFolder, const QString& text, const QSet<QString>& known) {
  QStringList folders{photoFolder};
  folders.append(ListSubfolders(photoFolder));
  for (const QString& folder : std::as_const(folders)) {
    for (const QString& path : FindFilesByExtension(folder, QStringLiteral(".jpg"), false)) {
      // The comparison with known works only if the caller stored its paths in lower case.
      if (!QFileInfo(path).fileName().contains(text, Qt::CaseInsensitive) || isStoreExtra(path) ||
          known.contains(path.toLower())) {
        continue;
      }
      return path;
    }
  }
  return {};
}

std::unique_ptr<PhotoRecord> StoredPhotoRecord(const QString& path, int paper) {
  const QFileInfo info(path);
  auto photo = std::make_unique<PhotoRecord>();
  photo->FileName = path;
  photo->Folder = info.dir().dirName();
  const QString base = info.completeBaseName();
  bool ok = false;
  // "p_00000123" gives 123. A shorter name is taken whole, so "IMG_12" is not a number and gives
  // 0.
  const int id = base.right(8).toInt(&ok);
  photo->ID = ok ? id : 0;
  photo->Copies = 1;
  photo->Tag = 0;
  photo->Paper = static_cast<quint8>(paper);
  photo->ColorIndex = -1;
  photo->Scale = PhotoImportStep::kScaleWithoutCell;
  // The import named the thumbnail with the name prefix's case and the source's extension,
  // which the lower-cased photo name no longer tells: the existing one is found ignoring case,
  // so a search does not make and keep a second thumbnail.
  const QStringList existing = info.dir().entryList({base + QStringLiteral("_t.*")}, QDir::Files, QDir::Name);
  // QDir ignores case in name filters by default. With several matches the first by name is used.
  if (!existing.isEmpty()) {
    photo->ThumbName = info.dir().filePath(existing.first());
  } else {
    // No thumbnail exists yet, so only its name is formed: "a.jpg" gives "a_t.jpg" in the same
    // folder.
    const QString suffix = info.suffix();
    photo->ThumbName = info.path() + QLatin1Char('/') + base + QStringLiteral("_t") +
                       (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
  }
  return photo;
}
