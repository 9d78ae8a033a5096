#pragma once

#include <QDate>
#include <QString>

// Names in the photo store: ProgramFolder() + "Photo/" + batch folder + "/" + photo file.
// Pure functions; any thread.
//
// Only the file name of a stored photo is lower-cased. The store's folders keep the case
// they were created with: on a case-sensitive file system a lower-cased folder part would
// name another folder than the batch folder that was made.

// The prefix names carry until the account's machine number is known.
inline constexpr char16_t kDefaultNamePrefix[] = u"ABCD";

// ProgramFolder() + "Photo/".
[[nodiscard]] QString PhotoStoreFolder();

// Whether the path lies in the photo store (links resolved). Such a file is a stored photo or
// thumbnail: importing it again would copy the store into itself, deleting it as a source
// would take a photo from under its record. Reads the file system.
[[nodiscard]] bool IsInPhotoStore(const QString& path);

// The same test for many paths, with the store's own location resolved once.
class PhotoStoreMatcher {
public:
  PhotoStoreMatcher();
  [[nodiscard]] bool contains(const QString& path) const;

private:
  QString m_store;
};

// prefix + the date as yyMMdd + the folder number with at least five digits ("%.5d"; a wider
// number is written in full): "ABCD" + 12 June 2024 + 12 -> "ABCD24061200012".
[[nodiscard]] QString BatchFolderName(const QString& namePrefix, const QDate& date, qint64 folderId);

// "d" + prefix + the photo number with at least eight digits + extension, lower-cased:
// ("ABCD", 7, ".jpg") -> "dabcd00000007.jpg".
[[nodiscard]] QString PhotoFileName(const QString& namePrefix, qint64 fileId, const QString& extension);

// The thumbnail beside it: the same base name, not lower-cased, then "_t" and the source's
// extension as the source had it: ("ABCD", 7, ".JPG") -> "dABCD00000007_t.JPG". Its content
// is always JPEG whatever the extension says.
[[nodiscard]] QString ThumbFileName(const QString& namePrefix, qint64 fileId, const QString& sourceExtension);

// The extension of a path from its last '.', the dot included, as written: "a/IMG_1.JPG" ->
// ".JPG"; empty when the file name has no dot.
[[nodiscard]] QString FileExtension(const QString& path);

// The file name of a path without its extension: "a/dabcd00000007.jpg" -> "dabcd00000007".
[[nodiscard]] QString FileNameWithoutExtension(const QString& path);
