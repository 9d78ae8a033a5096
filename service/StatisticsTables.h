#pragma once

#include "RequestKind.h"
#include "StatisticsRange.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <array>
#include <optional>

// The four tables of the statistics window: captions, server requests and replies, totals.
// Pure; any thread.

enum class StatTab : int { Upload = 0, Print = 1, Financial = 2, Scrap = 3 };

using StatRow = QStringList;
using StatRows = QList<StatRow>;

// Paper sizes by index, as print rows store them; scrap rows index their own six sizes.
[[nodiscard]] const QStringList& PaperSizeTexts();
[[nodiscard]] const QStringList& ScrapSizeTexts();
[[nodiscard]] QString PrintTypeText(int type); // 0 "照片", 1 "小票", 2 "证件照"

[[nodiscard]] QStringList TabCaptions(StatTab tab);
[[nodiscard]] QString SheetPrefix(StatTab tab); // "上传记录" ...

struct StatFilter {
  QString photographer; // empty: every photographer ("全部")
  QString printerName;  // the operator; empty: every operator
  int printType = 0;    // index of the type box
};

struct ServiceQuery {
  RequestKind kind;
  QString parameters;
};

[[nodiscard]] ServiceQuery BuildServiceQuery(StatTab tab, const DateRange& range, const StatFilter& filter);

// The reply's rows in reply order; nothing when the reply carries no array for the tab.
[[nodiscard]] std::optional<StatRows> ServiceRows(StatTab tab, const QJsonObject& reply, const StatFilter& filter);

// Text the service form-value-encoded for the station, readable again.
[[nodiscard]] QString DecodeServiceText(const QString& text);

struct StatTotals {
  int uploads = 0;
  int photoCount = 0;
  double photoFee = 0;
  int receiptCount = 0;
  double receiptFee = 0;
  double extraFee = 0;
  int count = 0;
  double fee = 0;
  std::array<int, 6> scrap{};
  [[nodiscard]] double printTotal() const { return photoFee + receiptFee + extraFee; }
  [[nodiscard]] double financialTotal() const { return fee + extraFee; }
};

[[nodiscard]] StatTotals TotalsOf(StatTab tab, const StatRows& rows);

// The texts of the tab's total labels, in the window's order.
[[nodiscard]] QStringList TotalTexts(StatTab tab, const StatTotals& totals);
