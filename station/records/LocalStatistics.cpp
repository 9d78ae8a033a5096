#include "records/LocalStatistics.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QString cents(const QVariant& value) { return QString::number(value.toDouble(), 'f', 2); }

struct Statement {
  QString text;
  QVariantList values;
};

// The optional filters, each a bound parameter of its own.
void addFilters(Statement& statement, const StatFilter& filter, bool photographer) {
  if (photographer && !filter.photographer.isEmpty()) {
    statement.text += QStringLiteral(" and photographer = ?");
    statement.values << filter.photographer;
  }
  if (!filter.printerName.isEmpty()) {
    statement.text += QStringLiteral(" and PrinterName = ?");
    statement.values << filter.printerName;
  }
}

Statement statementFor(StatTab tab, const DateRange& range, const StatFilter& filter) {
  Statement s;
  switch (tab) {
  case StatTab::Upload:
    s.text = QStringLiteral("select mid, fileurl, fileno, Date, Download, pflag from upload where Date between ? and ?");
    s.values = {range.startText(), range.endText()};
    break;
  case StatTab::Print:
    // "+" keeps the time index out: the list is in record order, and over weeks or a year the
    // index walk plus a sort by rowid costs about twice a plain scan of the table in that order.
    s.text = QStringLiteral("select Mid, FileNo, PrintDateTime, Paper, PrintName, Type, Copies, Amount, ExtAmount, "
                            "ExtNotes from print where +PrintDateTime between ? and ?");
    s.values = {range.startText(), range.endText()};
    addFilters(s, filter, true);
    break;
  case StatTab::Financial: {
    QString papers;
    for (int paper = 0; paper < 8; ++paper) {
      papers += QStringLiteral(", sum(case when Paper = %1 then Copies else 0 end)").arg(paper);
    }
    s.text = QStringLiteral("select max(Mid), PrintDate, Type, sum(Amount), sum(ExtAmount), sum(Copies), "
                            "group_concat(nullif(ExtNotes, ''), ',')%1 from print where PrintDate between ? and ? "
                            "and Type = ?")
                 .arg(papers);
    s.values = {range.start.toString(QStringLiteral("yyyy-MM-dd")), range.end.toString(QStringLiteral("yyyy-MM-dd")),
                filter.printType};
    addFilters(s, filter, true);
    s.text += QStringLiteral(" group by Type, PrintDate order by PrintDate, Type");
    break;
  }
  case StatTab::Scrap:
    s.text = QStringLiteral("select Mid, Date, Paper, ScrapCount, PrinterName, \"Desc\" from Scrap "
                            "where Date between ? and ?");
    s.values = {range.startText(), range.endText()};
    addFilters(s, filter, false);
    break;
  }
  if (tab != StatTab::Financial) {
    s.text += QStringLiteral(" order by rowid");
  }
  return s;
}

StatRow rowOf(StatTab tab, const QSqlQuery& q, QStringList& notes) {
  const auto t = [&q](int i) { return q.value(i).toString(); };
  switch (tab) {
  case StatTab::Upload:
    return {t(0), t(1), t(2), t(3), QString::number(q.value(4).toInt()),
            q.value(5).toInt() == 1 ? QStringLiteral("已打印") : QStringLiteral("未打印")};
  case StatTab::Print:
    return {t(0), t(1), t(2), PaperSizeTexts().value(q.value(3).toInt()), t(4), PrintTypeText(q.value(5).toInt()),
            t(6), cents(q.value(7)), cents(q.value(8)), t(9)};
  case StatTab::Financial: {
    if (!t(6).isEmpty()) {
      notes << t(6);
    }
    StatRow row{t(0), t(1), PrintTypeText(q.value(2).toInt()), cents(q.value(3)), cents(q.value(4)),
                QString::number(q.value(5).toInt()), QStringLiteral("0"), QString()};
    for (int paper = 0; paper < 8; ++paper) {
      row << QString::number(q.value(7 + paper).toInt());
    }
    return row;
  }
  case StatTab::Scrap:
    return {t(0), t(1), ScrapSizeTexts().value(q.value(2).toInt()), t(3), t(4), t(5)};
  }
  return {};
}

} // namespace

std::optional<StatRows> QueryLocalStatistics(const QString& connectionName, StatTab tab, const DateRange& range,
                                             const StatFilter& filter) {
  QSqlDatabase db = QSqlDatabase::database(connectionName, false);
  if (!db.isOpen()) {
    return std::nullopt;
  }
  const Statement statement = statementFor(tab, range, filter);
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (!query.prepare(statement.text)) {
    qWarning("statistics: %s", qPrintable(query.lastError().text()));
    return std::nullopt;
  }
  for (const QVariant& value : statement.values) {
    query.addBindValue(value);
  }
  if (!query.exec()) {
    qWarning("statistics: %s", qPrintable(query.lastError().text()));
    return std::nullopt;
  }
  StatRows rows;
  QStringList notes;
  while (query.next()) {
    rows.append(rowOf(tab, query, notes));
  }
  // The notes of every matching row go into the last row only, as the day sheets show them.
  if (tab == StatTab::Financial && !rows.isEmpty()) {
    rows.last()[7] = notes.join(u',');
  }
  return rows;
}
