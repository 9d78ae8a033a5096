#pragma once

#include "ClientConfig.h"

#include <QStringList>

// The operation-log lines the settings dialog writes when "确定" saves: one per changed
// setting, in a fixed order, as label + "禁用 -> 启用" / "启用 -> 禁用" for switches and
// label + old + " -> " + new for values. Pure; any thread.
[[nodiscard]] QStringList ConfigChangeEntries(const TClientConfig& before, const TClientConfig& after);
