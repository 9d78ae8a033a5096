#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>

#include <tl/expected.hpp>

// Bringing one source picture into the photo store, in two halves so that the slow half can
// run on a pool and the photo takes its number only once it is known to be good:
//
//  prepare: reads the source's creation time (before anything may delete the source), stores
//           the photo and its thumbnail under temporary names in the batch folder;
//  commit:  renames both to their final names (an older file of that name is replaced).
//
// A picture that cannot be decoded leaves nothing behind. prepare and discard are pure over
// their arguments and may run on any thread; commit runs on the thread that numbers photos.
namespace PhotoImportStep {

enum class StoreMode {
  // Import worker: JPEG sources are stored byte for byte (re-encoding would lose quality and
  // the EXIF data); other pictures are encoded as JPEG at quality 95.
  JpegBytesOrEncoded,
  // Watched folder: the file is copied unchanged, whatever it holds.
  CopyUnchanged,
};

struct Options {
  QString folderPath;       // the batch folder, created when missing
  QSize cellSize;           // thumbnail cell; invalid when not known (scale 0.2)
  StoreMode mode = StoreMode::JpegBytesOrEncoded;
  bool durable = false;     // flush the photo to disk before commit returns (the source will be deleted)
};

struct Prepared {
  QString source;
  QString sourceExtension;  // as written, e.g. ".JPG"
  QDateTime createTime;     // the source's creation time, local
  QString tempPhoto;
  QString tempThumb;
  double scale = 0.2;       // thumbnail width / photo width
  bool durable = false;
};

inline constexpr double kScaleWithoutCell = 0.2;
inline constexpr int kEncodedPhotoQuality = 95;

[[nodiscard]] tl::expected<Prepared, QString> prepare(const QString& source, const Options& options);

// Moves the prepared files to photoPath and thumbPath. On failure nothing of the photo is
// left under either name and the temporary files are gone.
[[nodiscard]] tl::expected<void, QString> commit(const Prepared& prepared, const QString& photoPath,
                                                 const QString& thumbPath);

// Takes the next photo number (FileID, which grows by one) whose photo and thumbnail names
// are both free in the folder, so an account that was set back never overwrites a stored
// photo. Numbering is atomic: the import worker and the watched folder never share a number.
struct Numbered {
  qint64 fileId = 0;
  QString photoPath;
  QString thumbPath;
};
[[nodiscard]] Numbered takeNumber(const QString& folderPath, const QString& namePrefix, const QString& photoExtension,
                                  const QString& sourceExtension);

// Removes the temporary files of a photo that will not be committed.
void discard(const Prepared& prepared);

// Thumbnail scale of a photo of the given upright size: fitted into the cell (only ever
// shrinking), fitted width / photo width; 0.2 when the cell is not known.
[[nodiscard]] double thumbnailScale(QSize photo, QSize cell);
// The photo's size times the scale, each side rounded, at least one pixel.
[[nodiscard]] QSize thumbnailSize(QSize photo, double scale);

} // namespace PhotoImportStep
