#pragma once

#include <QString>

struct XmlElement;

// Rules shared by the two XML catalogues (external programs, print packages).
namespace CatalogueXml {

// Both files are written with this root name; readers ignore the root's name.
[[nodiscard]] QString rootName();
[[nodiscard]] QString itemName();

// Entries are "Item" elements, whatever their letter case; other children give empty entries.
[[nodiscard]] bool isItem(const XmlElement& child);

// A decimal integer, or 0 for anything that is not one ("1.5", "abc", out of range).
[[nodiscard]] int toInt(const QString& value);

} // namespace CatalogueXml
