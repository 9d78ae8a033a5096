#pragma once

#include <QList>
#include <QString>

// One row of the download receipt: a photo code (the stored photo's file name without
// extension) and how many copies were bought.
struct TDownreceipt {
  QString code;
  int count = 0;

  friend bool operator==(const TDownreceipt&, const TDownreceipt&) = default;
};

// The rows the merged download receipt prints, collected by the print commands (UI thread).
using TDownReceiptArray = QList<TDownreceipt>;
