/*
 * Converts colour templates to and from an XML tree with one Item per template, and loads and
 * saves that tree as a file. Both directions walk kLevels and build names with attributeName, so
 * the levels attributes written are those looked up on reading. A missing attribute keeps the
 * default of TColorTemplate, while a number that does not parse becomes 0.
 */
#include "ColorTemplateFile.h"

#include <QFile>

#include <charconv>
#include <cmath>

namespace {

QString floatText(float value) {
  // Shortest text that reads back as the same float: 1.35 stays "1.35", 1.0 is "1".
  char buffer[64];
  // Fixed notation avoids exponents; even the smallest floats need only about fifty characters, so
  // the buffer suffices.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // to_chars writes no terminating zero, so the length comes from result.ptr.
  return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

// The whole text must be a decimal integer in range: " 12 " gives 12, but "1.5" and "12px" give 0.
int integerValue(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  return ok ? value : 0;
}

// The fallback of 0 is neutral for both kinds of field read this way: ApplyColorTemplate turns a
// Gamma of 0 into 1.0, and AdjustLevelsTable treats Midtones of 0 as 1.0.
float floatValue(const QString& text) {
  bool ok = false;
  const float value = text.trimmed().toFloat(&ok); // always "." whatever the locale
  // "nan" and "inf" parse, but no formula can use them.
  return ok && std::isfinite(value) ? value : 0.0f;
}

// Ties an attribute prefix to the member it describes; "R" with "Shadow" gives RShadow, stored in
// RedLevels.Shadow.
struct LevelsAttributes {
  const char* prefix;
  ColorLevels TColorTemplate::*levels;
};

// In the order the file writes them.
constexpr LevelsAttributes kLevels[] = {
    {"RGB", &TColorTemplate::RGBLevels},
    {"R", &TColorTemplate::RedLevels},
    {"G", &TColorTemplate::GreenLevels},
    {"B", &TColorTemplate::BlueLevels},
};

QString attributeName(const char* prefix, const char* field) {
  return QLatin1String(prefix) + QLatin1String(field);
}

void readItem(const XmlElement& item, TColorTemplate& t) {
  if (item.hasAttribute(QStringLiteral("name"))) {
    t.name = item.attribute(QStringLiteral("name"));
  }
  // Without RHighlight the field stays at 255, but RHighlight="abc" sets it to 0.
  const auto readInt = [&item](const QString& name, int& field) {
    if (item.hasAttribute(name)) {
      field = integerValue(item.attribute(name));
    }
  };
  const auto readFloat = [&item](const QString& name, float& field) {
    if (item.hasAttribute(name)) {
      field = floatValue(item.attribute(name));
    }
  };
  for (const auto& [prefix, member] : kLevels) {
    ColorLevels& levels = t.*member;
    readInt(attributeName(prefix, "Shadow"), levels.Shadow);
    readFloat(attributeName(prefix, "Midtones"), levels.Midtones);
    readInt(attributeName(prefix, "Highlight"), levels.Highlight);
    readInt(attributeName(prefix, "OutShadow"), levels.OutShadow);
    readInt(attributeName(prefix, "OutHighlight"), levels.OutHighlight);
  }
  readInt(QStringLiteral("Hue"), t.Hue);
  readInt(QStringLiteral("Saturat"), t.Saturat);
  readInt(QStringLiteral("Bright"), t.Bright);
  readInt(QStringLiteral("Contrast"), t.Contrast);
  readFloat(QStringLiteral("Gamma"), t.Gamma);
}

} // namespace

namespace ColorTemplateFile {

XmlElement toXml(const QList<TColorTemplate>& templates) {
  XmlElement root{QStringLiteral("ColorData"), {}, {}, {}};
  for (const TColorTemplate& t : templates) {
    XmlElement& item = root.addChild(QStringLiteral("Item"));
    item.setAttribute(QStringLiteral("name"), t.name);
    for (const auto& [prefix, member] : kLevels) {
      const ColorLevels& levels = t.*member;
      item.setAttribute(attributeName(prefix, "Shadow"), QString::number(levels.Shadow));
      item.setAttribute(attributeName(prefix, "Midtones"), floatText(levels.Midtones));
      item.setAttribute(attributeName(prefix, "Highlight"), QString::number(levels.Highlight));
      item.setAttribute(attributeName(prefix, "OutShadow"), QString::number(levels.OutShadow));
      item.setAttribute(attributeName(prefix, "OutHighlight"), QString::number(levels.OutHighlight));
    }
    item.setAttribute(QStringLiteral("Hue"), QString::number(t.Hue));
    item.setAttribute(QStringLiteral("Saturat"), QString::number(t.Saturat));
    item.setAttribute(QStringLiteral("Bright"), QString::number(t.Bright));
    item.setAttribute(QStringLiteral("Contrast"), QString::number(t.Contrast));
    item.setAttribute(QStringLiteral("Gamma"), floatText(t.Gamma));
  }
  return root;
}

// The root's own name is not checked, and the templates keep the order of the children.
QList<TColorTemplate> fromXml(const XmlElement& root) {
  QList<TColorTemplate> templates;
  for (const XmlElement& child : root.children) {
    // A child with another name still adds a template with default values, so list positions match
    // child positions.
    TColorTemplate t;
    if (child.name.compare(QLatin1String("Item"), Qt::CaseInsensitive) == 0) {
      readItem(child, t);
    }
    templates.append(t);
  }
  return templates;
}

QList<TColorTemplate> read(const QString& path, QString* error) {
  // A file that does not exist yet counts as an empty list, and error is left untouched.
  if (!QFile::exists(path)) {
    return {};
  }
  QString reason;
  const auto root = Xml::readFile(path, &reason);
  if (!root) {
    // Keeps the unreadable content beside the original, since a later write to this path could
    // replace it. QFile::copy does not overwrite, so an existing copy stays as it is.
    QFile::copy(path, path + QStringLiteral(".unreadable"));
    if (error) {
      *error = reason;
    }
    return {};
  }
  return fromXml(*root);
}

// The tree is built from the given list alone, so callers must pass every template they want kept,
// not just the changed ones.
bool write(const QString& path, const QList<TColorTemplate>& templates) {
  return Xml::writeFile(path, toXml(templates), XmlEncoding::Gb2312);
}

} // namespace ColorTemplateFile
