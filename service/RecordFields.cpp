/*
 * Reads and edits parameter strings by splitting at '&' and comparing whole field names, so lookup
 * and removal agree on which fields carry a name.
 */
#include "RecordFields.h"

QStringList RecordFieldList(const QString& record) { return record.split(u'&'); }

QString FieldValue(const QString& field) {
  const qsizetype equals = field.indexOf(u'=');
  return equals < 0 ? QString() : field.mid(equals + 1);
}

namespace {

// The '=' must directly follow the name: "Paper" matches "Paper=A4" but neither "PaperSize=A4" nor
// a bare "Paper".
bool hasName(const QString& field, const QString& name) {
  return field.size() > name.size() && field.startsWith(name) && field.at(name.size()) == u'=';
}

} // namespace

QString FirstFieldValue(const QString& record, const QString& name) {
  for (const QString& field : RecordFieldList(record)) {
    if (hasName(field, name)) {
      return FieldValue(field);
    }
  }
  return QString();
}

QString WithoutField(const QString& record, const QString& name) {
  QStringList kept;
  for (const QString& field : RecordFieldList(record)) {
    if (!hasName(field, name)) {
      kept.append(field);
    }
  }
  return kept.join(u'&');
}
