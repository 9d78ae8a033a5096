#pragma once

#include "LogInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The log window's "另存为": the rows as text lines in the system code page.
namespace LogTextExport {

// The chosen name with ".txt" added when it has no extension; any extension is kept.
[[nodiscard]] QString withTxtExtension(const QString& chosen);

// One line per entry: the time, a space, then the action and the remark each followed by a
// space; lines end with CR LF; GBK bytes.
[[nodiscard]] QByteArray text(const QList<TLogInfo>& entries);

} // namespace LogTextExport
