/*
 * Builds the log line purely by field position, so a change to the record's field order would
 * mislabel values without an error.
 */
#include "PrintRecordLogLine.h"

#include "RecordFields.h"

QString PrintRecordLogLine(const QString& record) {
  const QStringList fields = RecordFieldList(record);
  // With 8 fields, value(12) is empty: the type part is left out, while the other labels stay with
  // empty values.
  const auto value = [&fields](int index) { return index < fields.size() ? FieldValue(fields.at(index)) : QString(); };
  QString line = QStringLiteral("日期：") + value(7) + u';' + QStringLiteral("编号：") + value(6) + u';';
  const QString type = value(12);
  if (type == u'0') {
    line += QStringLiteral("类型：照片") + u';';
  } else if (type == u'1') {
    line += QStringLiteral("类型：小票") + u';';
  }
  line += QStringLiteral("规格：") + value(3) + u';' + QStringLiteral("份数：") + value(1) + u';' +
          QStringLiteral("金额：") + value(4) + u';' + QStringLiteral("额外费用：") + value(10) + u';' +
          QStringLiteral("摄影师 ：") + value(8) + u';' + QStringLiteral("打印员：") + value(9) + u';';
  return line;
}
