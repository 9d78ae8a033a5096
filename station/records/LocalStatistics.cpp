#include "records/LocalStatistics.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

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

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using PreparedStatement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The cells of a year of rows repeat a handful of values per column (machine, printer, type,
// copies, amounts). Each distinct value becomes one QString that every row shares, so the list
// costs an allocation only for the texts that really differ from row to row.
class CellTexts {
public:
  CellTexts(sqlite3_stmt* statement, int columns) : m_statement(statement), m_last(static_cast<size_t>(columns)) {}

  // The column as text, as the database converts it (NULL is empty).
  QString text(int column) {
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    if (utf8 == nullptr || size == 0) {
      return {};
    }
    const std::string_view bytes(utf8, static_cast<size_t>(size));
    Last& last = m_last[static_cast<size_t>(column)];
    if (last.bytes != bytes) {
      last.bytes.assign(bytes); // keeps its capacity: a column of distinct texts allocates once
      last.text = QString::fromUtf8(utf8, size);
    }
    return last.text;
  }

  [[nodiscard]] int integer(int column) const { return sqlite3_column_int(m_statement, column); }

  // A whole number as its figure, anything else stored there as its text.
  QString count(int column) {
    return sqlite3_column_type(m_statement, column) == SQLITE_INTEGER ? number(column) : text(column);
  }

  QString number(int column) { return shared(m_numbers, integer(column), [](int v) { return QString::number(v); }); }

  // Money to the cent, as the lists always showed it.
  QString cents(int column) {
    return shared(m_cents, sqlite3_column_double(m_statement, column),
                  [](double v) { return QString::number(v, 'f', 2); });
  }

private:
  struct Last {
    std::string bytes;
    QString text;
  };

  // Bounded, so that a column of all different values stays a plain conversion per row.
  template <typename Key, typename Make>
  static QString shared(QHash<Key, QString>& texts, Key key, Make make) {
    if (auto found = texts.constFind(key); found != texts.constEnd()) {
      return *found;
    }
    QString text = make(key);
    if (texts.size() < kMaxShared) {
      texts.insert(key, text);
    }
    return text;
  }

  static constexpr qsizetype kMaxShared = 4096;
  sqlite3_stmt* m_statement;
  std::vector<Last> m_last;
  QHash<int, QString> m_numbers;
  QHash<double, QString> m_cents;
};

StatRow rowOf(StatTab tab, CellTexts& c, QStringList& notes) {
  switch (tab) {
  case StatTab::Upload:
    return {c.text(0), c.text(1), c.text(2), c.text(3), c.number(4),
            c.integer(5) == 1 ? QStringLiteral("已打印") : QStringLiteral("未打印")};
  case StatTab::Print:
    return {c.text(0), c.text(1), c.text(2), PaperSizeTexts().value(c.integer(3)), c.text(4),
            PrintTypeText(c.integer(5)), c.count(6), c.cents(7), c.cents(8), c.text(9)};
  case StatTab::Financial: {
    if (QString note = c.text(6); !note.isEmpty()) {
      notes << note;
    }
    StatRow row{c.text(0), c.text(1), PrintTypeText(c.integer(2)), c.cents(3), c.cents(4), c.number(5),
                QStringLiteral("0"), QString()};
    for (int paper = 0; paper < 8; ++paper) {
      row << c.number(7 + paper);
    }
    return row;
  }
  case StatTab::Scrap:
    return {c.text(0), c.text(1), ScrapSizeTexts().value(c.integer(2)), c.text(3), c.text(4), c.text(5)};
  }
  return {};
}

// The connection's own SQLite handle: the rows are stepped straight into the list's texts,
// without a QVariant per cell, on the same connection (and so the same busy timeout).
sqlite3* handleOf(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
    return nullptr;
  }
  return *static_cast<sqlite3* const*>(handle.constData());
}

bool bind(sqlite3_stmt* statement, const QVariantList& values) {
  int index = 1;
  for (const QVariant& value : values) {
    int result = SQLITE_OK;
    if (value.typeId() == QMetaType::Int) {
      result = sqlite3_bind_int(statement, index, value.toInt());
    } else {
      const QByteArray utf8 = value.toString().toUtf8();
      result = sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    if (result != SQLITE_OK) {
      return false;
    }
    ++index;
  }
  return true;
}

} // namespace

std::optional<StatRows> QueryLocalStatistics(const QString& connectionName, StatTab tab, const DateRange& range,
                                             const StatFilter& filter) {
  QSqlDatabase db = QSqlDatabase::database(connectionName, false);
  sqlite3* handle = db.isOpen() ? handleOf(db) : nullptr;
  if (handle == nullptr) {
    return std::nullopt;
  }
  const Statement statement = statementFor(tab, range, filter);
  sqlite3_stmt* raw = nullptr;
  const QByteArray sql = statement.text.toUtf8();
  if (sqlite3_prepare_v2(handle, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    qWarning("statistics: %s", sqlite3_errmsg(handle));
    return std::nullopt;
  }
  const PreparedStatement prepared(raw);
  if (!bind(raw, statement.values)) {
    qWarning("statistics: %s", sqlite3_errmsg(handle));
    return std::nullopt;
  }
  StatRows rows;
  QStringList notes;
  CellTexts cells(raw, sqlite3_column_count(raw));
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
    rows.append(rowOf(tab, cells, notes));
  }
  if (step != SQLITE_DONE) {
    // A half-read table would show wrong totals; the window keeps its list instead.
    qWarning("statistics: %s", sqlite3_errmsg(handle));
    return std::nullopt;
  }
  // The notes of every matching row go into the last row only, as the day sheets show them.
  if (tab == StatTab::Financial && !rows.isEmpty()) {
    rows.last()[7] = notes.join(u',');
  }
  return rows;
}
