/*
 * Moves the list of external programs between memory and an XML file. The versions without
 * arguments work on the shared list and the file in the program folder; the others take both from
 * the caller. The folder must be set before the shared list is loaded or saved.
 */
#include "ThridProgramCatalogue.h"

#include "CatalogueXml.h"
#include "ProgramFolder.h"
#include "XmlDocument.h"

#include <QFileInfo>

namespace {
QString catalogueFile() { return ProgramFolder() + QStringLiteral("Thridprogram.xml"); }
} // namespace

QList<TThridProgram>& ThridPrograms() {
  static QList<TThridProgram> programs;
  return programs;
}

void LoadThridPrograms() { LoadThridPrograms(ThridPrograms(), catalogueFile()); }

void LoadThridPrograms(QList<TThridProgram>& programs, const QString& path) {
  if (!QFileInfo::exists(path)) {
    return;
  }
  // An unparsable file leaves the list as it was; start-up carries on with it.
  const auto root = Xml::readFile(path);
  if (!root) {
    return;
  }
  // Entries are added after those already in the list: loading a file of three twice gives six,
  // unless FreeThridPrograms() runs in between.
  for (const XmlElement& child : root->children) {
    TThridProgram program;
    if (CatalogueXml::isItem(child)) {
      program.name = child.attribute(QStringLiteral("name"));
      program.path = child.attribute(QStringLiteral("path"));
    }
    programs.append(program);
  }
}

void SaveThridPrograms() { SaveThridPrograms(ThridPrograms(), catalogueFile()); }

bool SaveThridPrograms(const QList<TThridProgram>& programs, const QString& path) {
  // The tree is built from the list alone, so nothing else that was in the file survives a save.
  XmlElement root{CatalogueXml::rootName(), {}, {}, {}};
  for (const TThridProgram& program : programs) {
    XmlElement& item = root.addChild(CatalogueXml::itemName());
    item.setAttribute(QStringLiteral("name"), program.name);
    item.setAttribute(QStringLiteral("path"), program.path);
  }
  return Xml::writeFile(path, root, XmlEncoding::Gb2312);
}

void FreeThridPrograms() { ThridPrograms().clear(); }
