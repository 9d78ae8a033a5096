#pragma once

#include <QString>

// Number texts of the receipts.

// A receipt number padded with zeros to at least five digits: 0 -> "00000", 123456 -> "123456".
[[nodiscard]] QString ReceiptNumberText(int number);

// A price or amount in its shortest decimal form, up to 15 significant digits and no
// trailing zeros: 5 -> "5", 2.5 -> "2.5".
[[nodiscard]] QString ShortestDecimal(double value);
