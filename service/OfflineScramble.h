#pragma once

#include <QByteArray>
#include <QString>

// The FTP fields of the offline store's data.xml (host, user name, password) are not written
// in the clear: each UTF-8 byte is combined by exclusive-or with the key byte at the same
// position modulo 8 and written as two upper-case hexadecimal digits. The station and the
// offline upload tool share the key. This only keeps the values from being read at a glance;
// it is not encryption. Pure; any thread.
[[nodiscard]] QString ScrambleOfflineText(const QString& text);
// The reverse; a value that is not an even number of hexadecimal digits gives empty text.
[[nodiscard]] QString UnscrambleOfflineText(const QString& scrambled);
