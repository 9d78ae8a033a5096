#pragma once

#include <QList>
#include <QString>

// One extra-cost item (a sold extra such as a key ring). In the catalogue count is 0;
// the copy that travels with a print job carries the chosen count.
struct ExtraCostItem {
  QString name;      // at most 255 GBK bytes; longer names are cut when they enter the array
  double price = 0;  // price of one unit, fractions allowed
  int count = 0;
};

using TExtaCostArray = QList<ExtraCostItem>;
