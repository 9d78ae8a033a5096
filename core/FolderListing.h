#pragma once

#include <QString>
#include <QStringList>

// Listing and deleting folders. Paths use '/'; a full path is the folder, one '/' and the
// entry's name. Entries come in the order the file system lists them. Hidden entries count
// like any other. A missing or unreadable folder lists nothing; nothing here reports errors.
// Stateless; any thread.

// The folder's direct subfolders (symbolic links to folders included).
[[nodiscard]] QStringList ListSubfolders(const QString& folder);

// The folder's entries, files and folders alike, whose names match mask, without descending.
[[nodiscard]] QStringList ListFiles(const QString& folder, const QString& mask);

// Whether name matches a file mask: '*' stands for any run of characters, '?' for one;
// letters match without regard to case; "*.*" matches every name, with or without a dot.
[[nodiscard]] bool MatchesFileMask(const QString& name, const QString& mask);

// Every file whose extension (from the last '.', the dot included) equals extension without
// regard to case: ".JPG" finds "a.jpg" but not "a.jpeg". With recursive set, each subfolder is
// searched where it is met in the listing (depth first); linked folders are not entered, so a
// link loop cannot trap the search.
[[nodiscard]] QStringList FindFilesByExtension(const QString& folder, const QString& extension, bool recursive);

// The name of the last folder of the path, trailing '/' ignored: "/data/Photo/A24/" -> "A24".
// Empty when the folder does not exist.
[[nodiscard]] QString LastFolderName(const QString& folderPath);

// Deletes a folder with everything below it, or a single file, without asking. A symbolic
// link is removed itself; what it points to is never touched. False when anything is left.
bool DeleteFolder(const QString& path);
