#pragma once

#include <QList>
#include <QString>

// The region lists of the registration dialog: "province.txt", "city.txt", "district.txt"
// in the program folder, each a JSON array of {"name", "code"} with six-digit division codes.
// Pure apart from reading the files; any thread.
struct TProvinceData {
  QString name;
  int code = 0;
};

// Every entry of the file in file order; empty when it is missing or not a JSON array.
[[nodiscard]] QList<TProvinceData> LoadRegionFile(const QString& path);

// The cities of a province: p < code <= p + 9999.
[[nodiscard]] QList<TProvinceData> CitiesOf(const QList<TProvinceData>& cities, int provinceCode);
// The districts of a city: c < code <= c + 99.
[[nodiscard]] QList<TProvinceData> DistrictsOf(const QList<TProvinceData>& districts, int cityCode);
