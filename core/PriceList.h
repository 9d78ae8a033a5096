#pragma once

#include "ClientConfig.h"

#include <QString>

// Price strings as the user store keeps them: up to nine whole numbers joined by ','.
// Item i is the price of size index i; items past the ninth are ignored, an item that is not
// a number prices at 10, sizes without an item cost 0, and each price keeps the low 8 bits.
[[nodiscard]] TPriceTable ParsePriceList(const QString& stored);
[[nodiscard]] QString FormatPriceList(const TPriceTable& prices);

// What a station that never saved its prices charges.
[[nodiscard]] QString DefaultPriceList();
