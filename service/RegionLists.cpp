/*
 * Loads named codes from a JSON array and finds the children of a region by numeric range alone,
 * since the entries hold no link to their parent.
 */
#include "RegionLists.h"

#include "ServiceReply.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QList<TProvinceData> LoadRegionFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  if (!document.isArray()) {
    return {};
  }
  QList<TProvinceData> entries;
  for (const QJsonValue& value : document.array()) {
    const QJsonObject entry = value.toObject();
    // An element that is no object, or lacks a member, still yields an entry, with an empty name
    // or code 0.
    entries.append({entry.value(QStringLiteral("name")).toString(),
                    static_cast<int>(JsonInteger(entry.value(QStringLiteral("code"))))});
  }
  return entries;
}

namespace {
QList<TProvinceData> within(const QList<TProvinceData>& entries, int base, int span) {
  QList<TProvinceData> chosen;
  for (const TProvinceData& entry : entries) {
    // The parent's own code is excluded and the upper end included: base 110000 with span 9999
    // takes 110100 but not 120000.
    if (entry.code > base && entry.code <= base + span) {
      chosen.append(entry);
    }
  }
  return chosen;
}
} // namespace

QList<TProvinceData> CitiesOf(const QList<TProvinceData>& cities, int provinceCode) {
  return within(cities, provinceCode, 9999);
}

QList<TProvinceData> DistrictsOf(const QList<TProvinceData>& districts, int cityCode) {
  return within(districts, cityCode, 99);
}
