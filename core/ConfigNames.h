#pragma once

#include <QString>
#include <QStringList>

// Name lists kept in one setting (scan folders, photographers, operators, printer keywords):
// written joined by ',', read back split at ',' and at blanks, so a name typed with a blank
// comes back as two names. Empty pieces are dropped. Pure; any thread.
[[nodiscard]] QStringList SplitConfigNames(const QString& names);
