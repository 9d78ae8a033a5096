/*
 * Converts a price table to and from comma-separated text, one item per size index.
 */
#include "PriceList.h"

#include "ProfileFile.h"

#include <QStringList>

TPriceTable ParsePriceList(const QString& stored) {
  TPriceTable prices{};
  // Splitting an empty string would yield one empty item rather than none, so it returns early
  // with every price 0.
  if (stored.isEmpty()) {
    return prices;
  }
  const QStringList items = stored.split(u',');
  for (qsizetype i = 0; i < items.size() && i < static_cast<qsizetype>(prices.size()); ++i) {
    // The cast wraps modulo 256: "300" is kept as 44.
    prices[static_cast<size_t>(i)] = static_cast<quint8>(parseProfileInteger(items.at(i)).value_or(10));
  }
  return prices;
}

QString FormatPriceList(const TPriceTable& prices) {
  QStringList items;
  for (const quint8 price : prices) {
    items.append(QString::number(price));
  }
  return items.join(u',');
}

QString DefaultPriceList() { return QStringLiteral("10,10,10,10"); }
