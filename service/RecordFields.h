#pragma once

#include <QString>
#include <QStringList>

// Reading the queued parameter strings ("name=value&name=value"). Pure; any thread.

// The record's fields in order, split at every '&'.
[[nodiscard]] QStringList RecordFieldList(const QString& record);
// The text after the first '=' of a field; empty when it has none.
[[nodiscard]] QString FieldValue(const QString& field);
// The value of the first field with that name; empty when there is none.
[[nodiscard]] QString FirstFieldValue(const QString& record, const QString& name);
// The record without any field of that name.
[[nodiscard]] QString WithoutField(const QString& record, const QString& name);
