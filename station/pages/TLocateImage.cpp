/*
 * Runs one photo search from start to end on the calling thread, asking the sink about the open
 * list before looking on disk. The paths the sink gathers on a miss go to the disk lookup, and a
 * record built from a hit is handed over to the sink.
 */
#include "pages/TLocateImage.h"

#include "pages/PhotoLookup.h"
#include "PhotoRecord.h"
#include "pages/ThumbnailFile.h"

#include <QDebug>
#include <QFileInfo>

TLocateImage::TLocateImage(QString text, int mode, Options options, LocateSink& sink)
    : m_text(std::move(text)), m_mode(mode), m_options(std::move(options)), m_sink(sink) {}

bool TLocateImage::run() {
  QSet<QString> known;
  if (m_sink.findInList(m_text, m_mode, known)) {
    return true;
  }
  const QString path = FindStoredPhoto(m_options.photoFolder, m_text, known);
  if (path.isEmpty()) {
    return false;
  }
  std::unique_ptr<PhotoRecord> photo = StoredPhotoRecord(path, m_options.paper);
  if (!QFileInfo::exists(photo->ThumbName)) {
    // A failed thumbnail is only logged; the record is still delivered, with its Scale left as it
    // was.
    if (auto made = CreateThumbnail(photo->FileName, photo->ThumbName, m_options.cellSize)) {
      photo->Scale = made->scale;
    } else {
      qWarning().noquote() << "no thumbnail for the found photo:" << made.error();
    }
  }
  m_sink.loaded(std::move(photo));
  return true;
}
