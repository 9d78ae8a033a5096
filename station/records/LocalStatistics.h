#pragma once

#include "StatisticsTables.h"

#include <optional>

// The statistics window's local data: the four tables read from the record database of a
// LocalRecordDatabase connection (by its name), with bound parameters only. Nothing when the
// database cannot answer (the window then keeps its list). The connection's thread only.
[[nodiscard]] std::optional<StatRows> QueryLocalStatistics(const QString& connectionName, StatTab tab,
                                                           const DateRange& range, const StatFilter& filter);
