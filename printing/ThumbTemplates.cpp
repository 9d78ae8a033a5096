/*
 * Converts a list of photo layouts to an XML file and back. Loading falls back to a single layout
 * built from the caller's print settings when the file is missing or does not parse, and writes
 * that layout out only in the missing case. Saving builds a new document from the list alone, so
 * anything else an existing file held is gone afterwards.
 */
#include "ThumbTemplates.h"

#include "ClientConfig.h"
#include "ProgramFolder.h"
#include "XmlDocument.h"

#include <QFileInfo>

namespace {

// Surrounding blanks are allowed, but the rest must be one whole number: " 12 " gives 12, while
// "12.5", "12mm" and a missing attribute give 0.
int intAttribute(const XmlElement& element, const QString& name) {
  bool ok = false;
  const int value = element.attribute(name).trimmed().toInt(&ok);
  return ok ? value : 0;
}

} // namespace

TThumbTemplate DefaultThumbTemplate(const TThumbPrintData& data) {
  // The values are matched to the fields by position, so their order must follow the declaration
  // of TThumbTemplate.
  return TThumbTemplate{QStringLiteral("默认"), data.ThumbSizeX,       data.ThumbSizeY,     data.ThumbSizeWidth,
                        data.ThumbSizeHeight,   data.HorizontalMargin, data.VerticalMargin};
}

QString ThumbTemplatePath() { return ProgramFolder() + QStringLiteral("ThumbTemplate.xml"); }

QList<TThumbTemplate> LoadThumbTemplates(const QString& path, const TThumbPrintData& defaults) {
  if (!QFileInfo::exists(path)) {
    const QList<TThumbTemplate> created{DefaultThumbTemplate(defaults)};
    SaveThumbTemplates(path, created);
    return created;
  }
  const std::optional<XmlElement> root = Xml::readFile(path);
  if (!root) {
    return {DefaultThumbTemplate(defaults)};
  }
  QList<TThumbTemplate> templates;
  for (const XmlElement& node : root->children) {
    TThumbTemplate item;
    if (node.name.compare(QStringLiteral("Item"), Qt::CaseInsensitive) == 0) {
      item.name = node.attribute(QStringLiteral("name"));
      item.x = intAttribute(node, QStringLiteral("x"));
      item.y = intAttribute(node, QStringLiteral("y"));
      item.w = intAttribute(node, QStringLiteral("w"));
      item.h = intAttribute(node, QStringLiteral("h"));
      item.hmargin = intAttribute(node, QStringLiteral("hmargin"));
      item.vmargin = intAttribute(node, QStringLiteral("vmargin"));
    }
    templates.append(item);
  }
  // A root without children gives an empty list, not the default template, so callers must cope
  // with having no template.
  return templates;
}

bool SaveThumbTemplates(const QString& path, const QList<TThumbTemplate>& templates) {
  XmlElement root{QStringLiteral("Template"), {}, {}, {}};
  for (const TThumbTemplate& item : templates) {
    // The reference leads to the child inside root, so the attributes set below land in the tree
    // that is written.
    XmlElement& node = root.addChild(QStringLiteral("Item"));
    node.setAttribute(QStringLiteral("name"), item.name);
    node.setAttribute(QStringLiteral("x"), QString::number(item.x));
    node.setAttribute(QStringLiteral("y"), QString::number(item.y));
    node.setAttribute(QStringLiteral("w"), QString::number(item.w));
    node.setAttribute(QStringLiteral("h"), QString::number(item.h));
    node.setAttribute(QStringLiteral("hmargin"), QString::number(item.hmargin));
    node.setAttribute(QStringLiteral("vmargin"), QString::number(item.vmargin));
  }
  return Xml::writeFile(path, root, XmlEncoding::Gb2312);
}
