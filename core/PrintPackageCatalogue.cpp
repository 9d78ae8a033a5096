/*
 * Moves print packages between a list in memory and an XML file that holds one child element per
 * package. The forms without arguments pass the shared list and the catalogue file to the
 * overloads that do the work. Loading appends without clearing, so loading twice repeats the
 * entries unless FreePrintPackages runs in between. Saving writes the list in its current order.
 */
#include "PrintPackageCatalogue.h"

#include "CatalogueXml.h"
#include "ProgramFolder.h"
#include "XmlDocument.h"

#include <QFileInfo>

namespace {
QString catalogueFile() { return ProgramFolder() + QStringLiteral("PrintPackage.xml"); }
} // namespace

QList<TPrintPackage>& PrintPackages() {
  static QList<TPrintPackage> packages;
  return packages;
}

void LoadPrintPackages() { LoadPrintPackages(PrintPackages(), catalogueFile()); }

void LoadPrintPackages(QList<TPrintPackage>& packages, const QString& path) {
  if (!QFileInfo::exists(path)) {
    return;
  }
  // An unparsable file leaves the list as it was; start-up carries on with it.
  const auto root = Xml::readFile(path);
  if (!root) {
    return;
  }
  for (const XmlElement& child : root->children) {
    // Every child adds one entry, so list positions follow the file's; a child that is not an item
    // becomes a blank package with 0 copies and amount 0.
    TPrintPackage package;
    if (CatalogueXml::isItem(child)) {
      package.name = child.attribute(QStringLiteral("name"));
      package.copies = CatalogueXml::toInt(child.attribute(QStringLiteral("copies")));
      package.amount = CatalogueXml::toInt(child.attribute(QStringLiteral("amount")));
    }
    packages.append(package);
  }
}

void SavePrintPackages() { SavePrintPackages(PrintPackages(), catalogueFile()); }

bool SavePrintPackages(const QList<TPrintPackage>& packages, const QString& path) {
  // The station has always written this root name here too; keep it for older readers.
  XmlElement root{CatalogueXml::rootName(), {}, {}, {}};
  for (const TPrintPackage& package : packages) {
    XmlElement& item = root.addChild(CatalogueXml::itemName());
    // These attribute names must stay the same as those LoadPrintPackages reads, or saved values
    // are not found on the next load.
    item.setAttribute(QStringLiteral("name"), package.name);
    item.setAttribute(QStringLiteral("copies"), QString::number(package.copies));
    item.setAttribute(QStringLiteral("amount"), QString::number(package.amount));
  }
  // Only callers of this overload see whether the write succeeded; the form without arguments
  // drops the result.
  return Xml::writeFile(path, root, XmlEncoding::Gb2312);
}

void FreePrintPackages() { PrintPackages().clear(); }
