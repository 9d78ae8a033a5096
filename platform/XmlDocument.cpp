/*
 * Converts between XML bytes and a tree of XmlElement values. Reading first brings the bytes to
 * UTF-8, then a recursive reader builds the tree and keeps what it has when the input breaks off.
 * Writing builds the body as Unicode text without a declaration, encodes it and puts a fixed
 * header in front. That split lets serializeReusing join separately encoded pieces around one
 * cached child.
 */
#include "XmlDocument.h"

#include "AtomicFile.h"
#include "TextCodec.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

QString XmlElement::attribute(const QString& attributeName) const {
  for (const auto& [key, value] : attributes) {
    if (key == attributeName) {
      return value;
    }
  }
  return {};
}

bool XmlElement::hasAttribute(const QString& attributeName) const {
  for (const auto& attribute : attributes) {
    if (attribute.first == attributeName) {
      return true;
    }
  }
  return false;
}

void XmlElement::setAttribute(const QString& attributeName, const QString& value) {
  for (auto& attribute : attributes) {
    if (attribute.first == attributeName) {
      attribute.second = value;
      return;
    }
  }
  attributes.append({attributeName, value});
}

// The reference points into the children list, so it is valid only until that list is next changed
// or detached; finish with one child before adding its sibling.
XmlElement& XmlElement::addChild(const QString& childName) {
  children.append(XmlElement{childName, {}, {}, {}});
  return children.last();
}

namespace {

const QRegularExpression& declarationPattern() {
  // Excluding question marks keeps the search inside the declaration, so the word encoding further
  // down in the document cannot match. Group 1 is the bare encoding name, which toUtf8Document
  // both reads and overwrites.
  static const QRegularExpression pattern(
      QStringLiteral(R"(^\s*<\?xml[^?]*?encoding\s*=\s*["']([A-Za-z0-9._-]+)["'])"));
  return pattern;
}

bool isGbkFamily(const QString& name) {
  const QString n = name.toLower();
  return n == QLatin1String("gb2312") || n == QLatin1String("gbk") || n == QLatin1String("cp936") ||
         n == QLatin1String("gb18030") || n == QLatin1String("windows-936");
}

// Decodes the bytes by their declared encoding and returns UTF-8 with the declaration
// rewritten to say so, because Qt's reader only knows the Unicode encodings.
std::optional<QByteArray> toUtf8Document(const QByteArray& bytes, QString* error) {
  // Latin-1 maps each byte to one character and cannot fail, which is enough to find an ASCII
  // declaration before the real encoding is known.
  const QString head = QString::fromLatin1(bytes.left(200));
  const auto match = declarationPattern().match(head);
  if (!match.hasMatch()) {
    // Without a declared encoding the bytes go on unchanged and the stream reader detects the
    // encoding itself.
    return bytes;
  }
  const QString encoding = match.captured(1);
  QString text;
  if (isGbkFamily(encoding)) {
    text = TextCodec::fromGbk(bytes);
  } else if (encoding.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0) {
    return bytes;
  } else {
    QStringDecoder decoder(encoding.toLatin1().constData());
    if (!decoder.isValid()) {
      if (error) {
        *error = QStringLiteral("unsupported encoding %1").arg(encoding);
      }
      return std::nullopt;
    }
    text = decoder.decode(bytes);
  }
  const auto inText = declarationPattern().match(text);
  if (inText.hasMatch()) {
    // The old name has to go: the bytes returned are UTF-8, and a declaration still saying gb2312
    // would contradict them when the reader meets it.
    text.replace(inText.capturedStart(1), inText.capturedLength(1), QStringLiteral("UTF-8"));
  }
  return text.toUtf8();
}

// The station's files nest a few levels; a forged file nesting thousands would exhaust the
// stack of this recursive reader.
constexpr int kMaxDepth = 256;

// Expects the reader to stand on a start tag and leaves it on the matching end tag, so the
// caller's loop goes on with the next sibling. On an error it returns the part read so far, which
// is what parsePrefix hands out. The root has depth 1, so an element at depth 257 is the first to
// be refused.
XmlElement readElement(QXmlStreamReader& reader, int depth = 1) {
  XmlElement element;
  if (depth > kMaxDepth) {
    qWarning("XML nested deeper than %d levels at line %lld: the document is not read", kMaxDepth,
             static_cast<long long>(reader.lineNumber()));
    // Raising an error on the reader itself makes each enclosing level stop too, since they check
    // hasError() after the recursive call.
    reader.raiseError(QStringLiteral("elements nested too deep (more than %1 levels)").arg(kMaxDepth));
    return element;
  }
  element.name = reader.name().toString();
  for (const QXmlStreamAttribute& attribute : reader.attributes()) {
    element.attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
  }
  while (reader.readNext() != QXmlStreamReader::Invalid) {
    if (reader.isStartElement()) {
      // The child is appended before the error check, so a child cut off in the middle is still
      // kept with what it had.
      element.children.append(readElement(reader, depth + 1));
      if (reader.hasError()) {
        break;
      }
    } else if (reader.isCharacters() && !reader.isWhitespace()) {
      // Pieces of text around children are joined, so a<b/>c gives the text ac and the position of
      // b within it is lost. Whitespace-only pieces, such as indentation, are dropped.
      element.text += reader.text();
    } else if (reader.isEndElement()) {
      break;
    }
  }
  return element;
}

void writeElement(QXmlStreamWriter& writer, const XmlElement& element) {
  writer.writeStartElement(element.name);
  for (const auto& [key, value] : element.attributes) {
    writer.writeAttribute(key, value);
  }
  if (!element.text.isEmpty()) {
    writer.writeCharacters(element.text);
  }
  for (const XmlElement& child : element.children) {
    writeElement(writer, child);
  }
  writer.writeEndElement();
}

constexpr int kIndent = 2;
// Stands for the reused child while the rest is written; no document of ours has it.
constexpr char kReusedPlaceholder[] = "ortivo-reused-child-placeholder";

// No document start is written, because header() supplies the declaration. Writing into a QString
// leaves the encoding to encodeBody.
QString body(const XmlElement& root) {
  QString text;
  QXmlStreamWriter writer(&text);
  writer.setAutoFormatting(true);
  writer.setAutoFormattingIndent(kIndent);
  writeElement(writer, root);
  return text;
}

QByteArray header(XmlEncoding encoding) {
  return encoding == XmlEncoding::Utf8 ? QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n")
                                       : QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n");
}

// Element names are ASCII; only text and attribute values can need references, and a numeric
// reference is valid in both. Both encodings go character by character, so parts encoded
// apart join into the whole.
QByteArray encodeBody(const QString& text, XmlEncoding encoding) {
  return encoding == XmlEncoding::Utf8 ? text.toUtf8() : TextCodec::toGbkWithCharRefs(text);
}

} // namespace

namespace Xml {

std::optional<XmlElement> parse(const QByteArray& bytes, QString* error) {
  bool complete = false;
  auto root = parsePrefix(bytes, &complete, error);
  // A partial tree from parsePrefix is discarded here, so callers of parse get a whole document or
  // nothing.
  if (!complete) {
    return std::nullopt;
  }
  return root;
}

std::optional<XmlElement> parsePrefix(const QByteArray& bytes, bool* complete, QString* error) {
  if (complete) {
    *complete = false;
  }
  const auto utf8 = toUtf8Document(bytes, error);
  if (!utf8) {
    return std::nullopt;
  }
  QXmlStreamReader reader(*utf8);
  std::optional<XmlElement> root;
  // Reading goes on after the root has been closed, so that stray content behind it is reported as
  // an error and the document does not count as complete.
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && !root) {
      root = readElement(reader);
    }
  }
  if (reader.hasError() || !root) {
    if (error) {
      *error = reader.hasError() ? reader.errorString() : QStringLiteral("no root element");
    }
    // This may be a partial root together with an error text, or nullopt when no start tag was
    // reached.
    return root;
  }
  if (complete) {
    *complete = true;
  }
  return root;
}

std::optional<XmlElement> readFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) {
      *error = file.errorString();
    }
    return std::nullopt;
  }
  return parse(file.readAll(), error);
}

QByteArray serialize(const XmlElement& root, XmlEncoding encoding) {
  return header(encoding) + encodeBody(body(root), encoding);
}

// The index must be valid for root.children. The cache does not record the encoding, so one cache
// must be used with one encoding only.
QByteArray serializeReusing(const XmlElement& root, XmlEncoding encoding, qsizetype index, ReusedChild& cache) {
  const XmlElement& child = root.children.at(index);
  // Comparing the list's address and size avoids walking thousands of items. It is reliable
  // because the cache holds a share of the list: its memory cannot be reused for another list
  // meanwhile, and changing a shared list detaches it to a new address.
  const bool unchanged = cache.children.constData() == child.children.constData() &&
                         cache.children.size() == child.children.size() && !cache.bytes.isEmpty() &&
                         cache.name == child.name && cache.attributes == child.attributes && cache.text == child.text;
  if (!unchanged) {
    // Written alone below an empty root it is indented as in the document; what stands
    // between the root's tags is its text there.
    XmlElement alone;
    alone.name = root.name;
    alone.children.append(child);
    const QString text = body(alone);
    // The writer begins with a line break when no document start was written.
    const QString start = QStringLiteral("\n<") + root.name + u'>';
    const QString end = QStringLiteral("\n</") + root.name + u'>';
    // If the writer's layout is not the expected one, the whole document is written the plain way
    // and the cache stays as it was.
    if (!text.startsWith(start) || !text.endsWith(end)) {
      return serialize(root, encoding);
    }
    cache.name = child.name;
    cache.attributes = child.attributes;
    cache.text = child.text;
    cache.children = child.children;
    // Cuts away the root's tags but keeps the line break and indentation before the child,
    // matching the stretch that the placeholder takes up below.
    cache.bytes = encodeBody(text.mid(start.size(), text.size() - start.size() - end.size()), encoding);
  }
  // A cheap copy, as the lists are shared; replacing one child detaches only the shell's list and
  // leaves root untouched.
  XmlElement shell = root;
  shell.children[index] = XmlElement{QString::fromLatin1(kReusedPlaceholder), {}, {}, {}};
  const QString text = body(shell);
  const QString placeholder = QStringLiteral("\n%1<%2/>")
                                  .arg(QString(kIndent, u' '), QString::fromLatin1(kReusedPlaceholder));
  const qsizetype at = text.indexOf(placeholder);
  // The placeholder must occur exactly once, or the place to insert the cached bytes is not
  // certain; then the document is serialized in full.
  if (at < 0 || text.indexOf(placeholder, at + 1) >= 0) {
    return serialize(root, encoding);
  }
  return header(encoding) + encodeBody(text.left(at), encoding) + cache.bytes +
         encodeBody(text.mid(at + placeholder.size()), encoding);
}

bool writeFile(const QString& path, const XmlElement& root, XmlEncoding encoding) {
  return AtomicFile::write(path, serialize(root, encoding));
}

} // namespace Xml
