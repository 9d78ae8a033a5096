#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// A small element tree for the program's XML files: catalogues, the log, templates,
// the journal and the offline store. Attributes keep document order.
struct XmlElement {
  QString name;
  QList<std::pair<QString, QString>> attributes;
  QList<XmlElement> children;
  QString text;

  // Exact (case-sensitive) attribute name; a missing attribute reads as empty text.
  [[nodiscard]] QString attribute(const QString& attributeName) const;
  [[nodiscard]] bool hasAttribute(const QString& attributeName) const;
  void setAttribute(const QString& attributeName, const QString& value);
  XmlElement& addChild(const QString& childName);
};

enum class XmlEncoding {
  Gb2312, // the program's own files: GBK bytes, characters outside GBK as &#NNNN;
  Utf8    // the offline store's data.xml
};

namespace Xml {

// Reads a document in whatever encoding its declaration names (UTF-8 when none).
[[nodiscard]] std::optional<XmlElement> parse(const QByteArray& bytes, QString* error = nullptr);
// Like parse, but a document broken part-way (cut off, a malformed tag) still yields the
// elements read before the break; *complete tells whether the whole document was well formed.
// std::nullopt only when not even the root element could be read.
[[nodiscard]] std::optional<XmlElement> parsePrefix(const QByteArray& bytes, bool* complete, QString* error = nullptr);
[[nodiscard]] std::optional<XmlElement> readFile(const QString& path, QString* error = nullptr);

[[nodiscard]] QByteArray serialize(const XmlElement& root, XmlEncoding encoding);

// One child of the root as it was last written, kept to be written again while it has not
// changed: the journal's photo list holds thousands of items and is written again with every
// small change to the other lists. It shares the child's item list, so any change to the
// items (which detaches that list) shows as a different list.
struct ReusedChild {
  QString name;
  QList<std::pair<QString, QString>> attributes;
  QString text;
  QList<XmlElement> children;
  QByteArray bytes; // encoded, from the line break before its start tag to its end tag
};
// The same bytes as serialize, with root.children[index] taken from the cache when unchanged
// (and the cache renewed when not).
[[nodiscard]] QByteArray serializeReusing(const XmlElement& root, XmlEncoding encoding, qsizetype index,
                                          ReusedChild& cache);
// Written atomically; false when the file cannot be written.
bool writeFile(const QString& path, const XmlElement& root, XmlEncoding encoding);

} // namespace Xml
