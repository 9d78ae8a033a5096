/*
 * Gives the XML catalogues one set of names, one element test and one forgiving number reader.
 */
#include "CatalogueXml.h"

#include "XmlDocument.h"

namespace CatalogueXml {

QString rootName() { return QStringLiteral("ThridProgram"); }

QString itemName() { return QStringLiteral("Item"); }

bool isItem(const XmlElement& child) { return child.name.compare(itemName(), Qt::CaseInsensitive) == 0; }

int toInt(const QString& value) {
  bool ok = false;
  // Base 10 is fixed, so "010" gives 10 and "0x10" gives 0.
  const int number = value.toInt(&ok, 10);
  return ok ? number : 0;
}

} // namespace CatalogueXml
