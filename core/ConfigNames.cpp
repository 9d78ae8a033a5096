/*
 * Cuts stored text into names with a pattern built once: "a,, b c" gives a, b and c.
 */
#include "ConfigNames.h"

#include <QRegularExpression>

QStringList SplitConfigNames(const QString& names) {
  static const QRegularExpression separators(QStringLiteral("[, ]"));
  return names.split(separators, Qt::SkipEmptyParts);
}
