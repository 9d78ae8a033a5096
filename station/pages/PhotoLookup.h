#pragma once

#include <QSet>
#include <QString>

#include <memory>

class TPhotoList;
struct PhotoRecord;

// The rules of the photo search, as pure functions. Any thread, except that FindPhotoInList
// reads the list (the UI thread's, or under the library lock).

// The first photo whose name contains text, without regard to case: the file name of
// SourceName in mode 0 (the source files), of FileName in mode 1 (the stored files).
// -1 when none.
[[nodiscard]] int FindPhotoInList(const TPhotoList& photos, const QString& text, int mode);

// The first ".jpg" file of the photo store (the folder and each of its subfolders, in
// listing order) whose name contains text, without regard to case. Thumbnails ("_t") and
// QR pictures ("_qrcode") are not photos and are passed over, and so are the files in
// known (the lower-cased paths of the photos already in the list). Empty when none.
[[nodiscard]] QString FindStoredPhoto(const QString& photoFolder, const QString& text, const QSet<QString>& known);

// A photo record for a stored photo found by the search: FileName the file, Folder its
// folder's name, ID the last 8 characters of its name as a number (0 when they are not
// one), Copies 1, Tag 0, Paper the given paper, ColorIndex -1, Scale 0.2, ThumbName the
// folder + "/" + name + "_t" + extension.
[[nodiscard]] std::unique_ptr<PhotoRecord> StoredPhotoRecord(const QString& path, int paper);
