/*
 * Builds the query for each statistics tab, turns the reply into rows of text cells and sums those
 * rows into totals. ServiceRows() fills the cells through serviceRow(), TotalsOf() reads them back
 * by column position, and TotalTexts() formats the sums. The cell order in serviceRow(), the
 * captions in TabCaptions() and the column numbers in TotalsOf() therefore have to change
 * together.
 */
#include "StatisticsTables.h"
#include "ServicePaperSizeKey.h"

#include "FormValueEncoding.h"
#include "ServiceReply.h"

#include <QJsonArray>

#include <array>
#include <climits>

namespace {

bool isHex(QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); }

// "%E5%BC%A0" at position i: three percent groups, one CJK character in UTF-8.
bool percentRunAt(const QString& text, qsizetype i) {
  // A run takes nine characters; this test keeps the indexing below inside the text.
  if (i + 9 > text.size()) {
    return false;
  }
  for (qsizetype g = 0; g < 3; ++g) {
    const qsizetype at = i + g * 3;
    if (text[at] != u'%' || !isHex(text[at + 1]) || !isHex(text[at + 2])) {
      return false;
    }
  }
  return true;
}

// Decodes complete runs of three groups and copies everything else unchanged, so "%E5%BC%A0A"
// gives the character followed by "A", while a lone "%20" stays as it is.
QString decodePart(const QString& part) {
  QString out;
  for (qsizetype i = 0; i < part.size();) {
    if (percentRunAt(part, i)) {
      QByteArray bytes;
      for (qsizetype g = 0; g < 3; ++g) {
        // The two hex digits start one past the group's '%'. All three bytes are gathered before
        // fromUtf8(), since one byte of a multi-byte character is not valid UTF-8 by itself.
        bytes.append(static_cast<char>(part.mid(i + g * 3 + 1, 2).toInt(nullptr, 16)));
      }
      out += QString::fromUtf8(bytes);
      i += 9;
    } else {
      out += part[i];
      ++i;
    }
  }
  return out;
}

// A missing member gives an empty cell here, whereas number() shows "0" for it.
QString text(const QJsonObject& object, const char* key) { return JsonText(object.value(QLatin1String(key))); }
QString text(const QJsonObject& object, QLatin1StringView key) { return JsonText(object.value(key)); }

QString number(const QJsonObject& object, const char* key) {
  return QString::number(JsonInteger(object.value(QLatin1String(key))));
}

StatRow serviceRow(StatTab tab, const QJsonObject& o, const StatFilter& filter) {
  switch (tab) {
  case StatTab::Upload:
    // Any pflag other than 1, a missing one included, shows as not printed.
    return {text(o, "mid"), text(o, "fileurl").remove(u'\\'), text(o, "fileno"), text(o, "create_time"),
            number(o, "download_count"), JsonInteger(o.value(QLatin1String("pflag"))) == 1 ? QStringLiteral("已打印")
                                                                                           : QStringLiteral("未打印")};
  case StatTab::Print:
    // TotalsOf() relies on these positions: 5 is the type, 6 the count, 7 the fee and 8 the extra
    // fee.
    return {text(o, "mid"),     text(o, "fileno"),
            text(o, "create_time"), text(o, kServicePaperSizeKey),
            DecodeServiceText(text(o, "printer")), PrintTypeText(static_cast<int>(JsonInteger(o.value(QLatin1String("type"))))),
            number(o, "count"),     text(o, "fee"),
            text(o, "extfee"),      DecodeServiceText(text(o, "extitem"))};
  case StatTab::Financial: {
    // The print type comes from the filter the query was made with, not from the reply. TotalsOf()
    // reads the fee at 3, the extra fee at 4 and the count at 5.
    StatRow row{text(o, "mid"),   text(o, "date"),           PrintTypeText(filter.printType),
                text(o, "fee"),   text(o, "extfee"),         number(o, "count"),
                number(o, "download_count"), DecodeServiceText(text(o, "extitem"))};
    // The size text itself is the member's key in the reply. Only the first eight of the nine
    // names are used, the same eight that TabCaptions() appends.
    for (const QString& size : PaperSizeTexts().mid(0, 8)) {
      row << QString::number(JsonInteger(o.value(size)));
    }
    return row;
  }
  case StatTab::Scrap:
    // The size at 2 and the count at 3 are what TotalsOf() reads.
    return {text(o, "mid"),   text(o, "optime"), text(o, kServicePaperSizeKey), number(o, "count"),
            DecodeServiceText(text(o, "operator")), DecodeServiceText(text(o, "desc"))};
  }
  return {};
}

// "-12.50", "3": the shape of nearly every cell the totals read. Such a text of at most 15
// digits is its digits over a power of ten, and that one division rounds exactly as a full
// decimal conversion does, at a fraction of its cost over a year of rows.
struct PlainDecimal {
  // "-12.50" is held as digits -1250 with decimals 2.
  qint64 digits = 0;
  int decimals = 0;
};

// An empty result means only that the text lacks the plain shape; "1e3" is refused here and left
// to the callers' full conversion.
std::optional<PlainDecimal> plainDecimal(QStringView text) {
  const bool negative = text.startsWith(u'-');
  qsizetype i = negative ? 1 : 0;
  PlainDecimal value;
  int digitCount = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // A second point fails this test, then the digit test below, and so refuses the text.
    if (c == u'.' && !point) {
      point = true;
      continue;
    }
    // Leading zeros count towards the 15 as well. The limit keeps digits far from overflowing, and
    // a whole number of 15 digits fits a double exactly.
    if (c < u'0' || c > u'9' || ++digitCount > 15) {
      return std::nullopt;
    }
    value.digits = value.digits * 10 + (c - u'0');
    value.decimals += point ? 1 : 0;
  }
  // Refuses "", "-", "." and "5."; ".5" passes as 5 with one decimal.
  if (digitCount == 0 || (point && value.decimals == 0)) {
    return std::nullopt;
  }
  value.digits = negative ? -value.digits : value.digits;
  return value;
}

double money(const StatRow& row, qsizetype column) {
  // decimals cannot exceed the 15 digits plainDecimal() accepts, so powers 0 to 15 cover every
  // index.
  static constexpr std::array<double, 16> kPowers{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (column >= row.size()) {
    return 0;
  }
  if (const auto plain = plainDecimal(row.at(column))) {
    // "12.50" becomes 1250 / 100. The single division is the only rounding step.
    return static_cast<double>(plain->digits) / kPowers[static_cast<size_t>(plain->decimals)];
  }
  return row.at(column).toDouble();
}

int count(const StatRow& row, qsizetype column) {
  if (column >= row.size()) {
    return 0;
  }
  // Fifteen digits can exceed an int, so the range is checked before the cast. A larger value goes
  // to toInt(), which returns 0 when the number does not fit.
  if (const auto plain = plainDecimal(row.at(column)); plain && plain->decimals == 0 && plain->digits <= INT_MAX &&
                                                        plain->digits >= INT_MIN) {
    return static_cast<int>(plain->digits);
  }
  return row.at(column).toInt();
}
QString cents(double value) { return QString::number(value, 'f', 2); }

} // namespace

const QStringList& PaperSizeTexts() {
  // The order matters: mid(0, 8) takes the first eight as columns and reply keys, so a name
  // inserted before the last shifts that selection.
  static const QStringList names{QStringLiteral("4 x 6"), QStringLiteral("5 x 7"), QStringLiteral("6 x 8"),
                                 QStringLiteral("6 x 9"), QStringLiteral("4 x 8"), QStringLiteral("A6"),
                                 QStringLiteral("A5"),    QStringLiteral("A4"),    QStringLiteral("证件照")};
  return names;
}

const QStringList& ScrapSizeTexts() {
  // A name's position is its index in the scrap totals, both when they are summed and when they
  // are shown, so a new name needs a slot there too.
  static const QStringList names{QStringLiteral("4 x 6"), QStringLiteral("5 x 7"), QStringLiteral("6 x 8"),
                                 QStringLiteral("6 x 9"), QStringLiteral("4 x 8"), QStringLiteral("A4")};
  return names;
}

QString PrintTypeText(int type) {
  static const QStringList names{QStringLiteral("照片"), QStringLiteral("小票"), QStringLiteral("证件照")};
  // value() returns an empty text for a type outside 0 to 2, where at() would be out of range.
  return names.value(type);
}

QStringList TabCaptions(StatTab tab) {
  switch (tab) {
  case StatTab::Upload:
    return {QStringLiteral("机器编号"), QStringLiteral("文件路径"), QStringLiteral("文件编号"),
            QStringLiteral("上传时间"), QStringLiteral("下载次数"), QStringLiteral("打印状态")};
  case StatTab::Print:
    return {QStringLiteral("机器号"),       QStringLiteral("文件编号"), QStringLiteral("时间"),
            QStringLiteral("规格"),         QStringLiteral("打印机名称 "), QStringLiteral("类型"),
            QStringLiteral("份数"),         QStringLiteral("金额"),     QStringLiteral("额外费用"),
            QStringLiteral("明细")};
  case StatTab::Financial:
    return QStringList{QStringLiteral("机器号"),   QStringLiteral("打印日期"), QStringLiteral("打印类型"),
                       QStringLiteral("打印费用"), QStringLiteral("额外费用"), QStringLiteral("打印总数"),
                       QStringLiteral("下载次数"), QStringLiteral("额外费用明细")} +
           PaperSizeTexts().mid(0, 8);
  case StatTab::Scrap:
    return {QStringLiteral("机器编号"), QStringLiteral("报废日期"), QStringLiteral("尺寸规格"),
            QStringLiteral("报废张数"), QStringLiteral("操作员"),   QStringLiteral("报废原因")};
  }
  return {};
}

QString SheetPrefix(StatTab tab) {
  static const QStringList names{QStringLiteral("上传记录"), QStringLiteral("打印记录"), QStringLiteral("财务统计"),
                                 QStringLiteral("报废统计")};
  // The tab's numeric value is the index, so the names must stay in the order of the enumerators.
  return names.value(static_cast<int>(tab));
}

ServiceQuery BuildServiceQuery(StatTab tab, const DateRange& range, const StatFilter& filter) {
  QString parameters = QStringLiteral("start=%1&end=%2").arg(range.startText(), range.endText());
  const auto add = [&parameters](const char* name, const QString& value) {
    // An empty filter leaves its field out altogether instead of sending an empty value.
    if (!value.isEmpty()) {
      // Both values go into one arg() call, so percent sequences in the encoded value are not
      // taken for markers.
      parameters += QStringLiteral("&%1=%2").arg(QLatin1String(name), FormEncodeValue(value));
    }
  };
  switch (tab) {
  case StatTab::Upload:
    // Uploads are narrowed by date alone; the other filter fields are not used.
    return {RequestKind::UploadQuery, parameters};
  case StatTab::Print:
    add("picmaker", filter.photographer);
    add("operator", filter.printerName);
    return {RequestKind::PrintQuery, parameters};
  case StatTab::Financial:
    add("picmaker", filter.photographer);
    add("operator", filter.printerName);
    // arg() runs on the new piece only. Applied to the whole string, it could replace part of an
    // encoded filter value.
    parameters += QStringLiteral("&type=%1").arg(filter.printType);
    return {RequestKind::PrintDairyQuery, parameters};
  case StatTab::Scrap:
    add("operator", filter.printerName);
    return {RequestKind::ScrapQuery, parameters};
  }
  return {RequestKind::UploadQuery, parameters};
}

std::optional<StatRows> ServiceRows(StatTab tab, const QJsonObject& reply, const StatFilter& filter) {
  // Print replies keep their rows under "info", the other tabs under "data". A missing array gives
  // no result, while an empty one gives an empty list, so a caller can tell the two apart.
  const QJsonValue array = reply.value(tab == StatTab::Print ? QLatin1String("info") : QLatin1String("data"));
  if (!array.isArray()) {
    return std::nullopt;
  }
  StatRows rows;
  for (const QJsonValue& item : array.toArray()) {
    // An element that is no object still becomes a row, filled with empty texts and zeros.
    rows.append(serviceRow(tab, item.toObject(), filter));
  }
  return rows;
}

QString DecodeServiceText(const QString& text) {
  if (text.isEmpty()) {
    return text;
  }
  QString out;
  for (const QString& part : text.split(u',')) {
    // The commas are dropped and only parts without a '%' get a space after them: "a,b" becomes "a
    // b ".
    out += part.contains(u'%') ? decodePart(part) : part + u' ';
  }
  return out;
}

StatTotals TotalsOf(StatTab tab, const StatRows& rows) {
  StatTotals totals;
  // Rows hold display texts only, so receipts are recognised by the same text serviceRow() put in
  // the type cell.
  const QString receipt = PrintTypeText(1);
  for (const StatRow& row : rows) {
    switch (tab) {
    case StatTab::Upload:
      ++totals.uploads;
      break;
    case StatTab::Print:
      // Everything that is not a receipt, ID photos and unknown types included, counts as a photo.
      // The extra fee below is added for both groups.
      if (row.size() > 5 && row.at(5) == receipt) {
        totals.receiptCount += count(row, 6);
        totals.receiptFee += money(row, 7);
      } else {
        totals.photoCount += count(row, 6);
        totals.photoFee += money(row, 7);
      }
      totals.extraFee += money(row, 8);
      break;
    case StatTab::Financial:
      totals.count += count(row, 5);
      totals.fee += money(row, 3);
      totals.extraFee += money(row, 4);
      break;
    case StatTab::Scrap: {
      // The size must match a listed name exactly; an unlisted one such as "A5", or a row too
      // short to have a size, is left out of the totals.
      const qsizetype size = ScrapSizeTexts().indexOf(row.value(2));
      if (size >= 0) {
        totals.scrap[static_cast<size_t>(size)] += count(row, 3);
      }
      break;
    }
    }
  }
  return totals;
}

QStringList TotalTexts(StatTab tab, const StatTotals& t) {
  switch (tab) {
  case StatTab::Upload:
    return {QStringLiteral("上传总数 : %1").arg(t.uploads)};
  case StatTab::Print:
    // The sums stay unrounded until here; cents() rounds each for display, so 3 shows as "3.00".
    return {QStringLiteral("照片总数: %1").arg(t.photoCount), QStringLiteral("照片金额: %1").arg(cents(t.photoFee)),
            QStringLiteral("小票总数: %1").arg(t.receiptCount), QStringLiteral("小票金额: %1").arg(cents(t.receiptFee)),
            QStringLiteral("打印总额: %1").arg(cents(t.printTotal())), QStringLiteral("额外费用: %1").arg(cents(t.extraFee))};
  case StatTab::Financial:
    return {QStringLiteral("打印总数: %1").arg(t.count), QStringLiteral("打印金额: %1").arg(cents(t.fee)),
            QStringLiteral("额外费用: %1").arg(cents(t.extraFee)), QStringLiteral("总额: %1").arg(cents(t.financialTotal()))};
  case StatTab::Scrap: {
    QStringList texts;
    for (qsizetype i = 0; i < ScrapSizeTexts().size(); ++i) {
      // The first arg() inserts the size name, which contains no '%', so the second finds only its
      // own marker.
      texts << QStringLiteral("%1 : %2").arg(ScrapSizeTexts()[i]).arg(t.scrap[static_cast<size_t>(i)]);
    }
    return texts;
  }
  }
  return {};
}
