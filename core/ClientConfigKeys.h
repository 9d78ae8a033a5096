#pragma once

#include "ClientConfig.h"
#include "ConfigKeyTable.h"

#include <span>

// The config.dat keys of TClientConfig, in the order they are loaded and saved: the version
// keys first, the read-only keys, the sys keys, the other sections, the bookmark and ID-photo
// records, and last the keys the update check and the import options rely on.
namespace ClientConfigKeys {
[[nodiscard]] std::span<const ConfigKey<TClientConfig>> head();
[[nodiscard]] std::span<const ConfigKey<TClientConfig>> body();
[[nodiscard]] std::span<const ConfigKey<TBookMarkData>> bookMark();
[[nodiscard]] std::span<const ConfigKey<TThumbPrintData>> thumbPrint();
[[nodiscard]] std::span<const ConfigKey<TClientConfig>> tail();
} // namespace ClientConfigKeys
