#pragma once

#include <QString>

// The operation log's description of a print record: date, number, type (photo and receipt
// only), size, copies, amount, extra costs, photographer and operator, each ended by ';'.
// Fields are taken by position; a missing field reads as empty. Pure; any thread.
[[nodiscard]] QString PrintRecordLogLine(const QString& record);
