#pragma once

#include <QLatin1StringView>

// The service names a print's paper size with this key, in the print records the station
// sends and in the print counts it answers. It is the service's word and must go over the
// wire as it stands; everything else refers to it through this name.
inline constexpr QLatin1StringView kServicePaperSizeKey("specification");
