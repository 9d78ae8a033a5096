#pragma once

#include "LogInfo.h"

#include <QByteArray>
#include <QList>

struct XmlElement;

// The daily log file's format: root "Log", one "Item" per entry with the attributes Time
// ("HH:mm:ss"), Action, Nodes and Success (decimal).
namespace LogDocument {

[[nodiscard]] XmlElement build(const QList<TLogInfo>& entries);

// The entries of a log file. A file broken part-way yields the entries before the break.
// A Success that is not a number between 0 and 255 reads as 0; a Time that is not a time of
// day reads as 00:00:00 and the entry is kept.
[[nodiscard]] QList<TLogInfo> read(const QByteArray& bytes);

} // namespace LogDocument
