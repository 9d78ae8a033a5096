/*
 * Converts log entries to an XML tree and back. Writing uses one fixed time format, while reading
 * accepts looser input and puts defaults in place of unusable values, so a damaged attribute does
 * not cost the entry.
 */
#include "LogDocument.h"

#include "XmlDocument.h"

namespace {

const QString kTime = QStringLiteral("Time");
const QString kAction = QStringLiteral("Action");
const QString kNodes = QStringLiteral("Nodes");
const QString kSuccess = QStringLiteral("Success");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

QTime readTime(const QString& text) {
  // Hand-edited files may drop leading zeros or the seconds.
  for (const QString& format : {kTimeFormat, QStringLiteral("H:m:s"), QStringLiteral("H:m")}) {
    // The first format that fits wins: "9:5" has no seconds, fails the first two and is read by
    // "H:m" as 09:05:00.
    const QTime time = QTime::fromString(text.trimmed(), format);
    if (time.isValid()) {
      return time;
    }
  }
  return QTime(0, 0);
}

quint8 readSuccess(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  // The range is checked before the cast, because 257 would otherwise wrap to 1 and read as a
  // success.
  return ok && value >= 0 && value <= 255 ? quint8(value) : quint8(0);
}

} // namespace

namespace LogDocument {

XmlElement build(const QList<TLogInfo>& entries) {
  XmlElement root{QStringLiteral("Log"), {}, {}, {}};
  for (const TLogInfo& entry : entries) {
    XmlElement& item = root.addChild(QStringLiteral("Item"));
    item.setAttribute(kTime, entry.Time.toString(kTimeFormat));
    item.setAttribute(kAction, entry.Action);
    item.setAttribute(kNodes, entry.Nodes);
    item.setAttribute(kSuccess, QString::number(entry.Success));
  }
  return root;
}

QList<TLogInfo> read(const QByteArray& bytes) {
  bool complete = false;
  // The complete flag is not consulted: a tree cut short still yields its entries, and only a
  // missing root gives an empty list.
  const auto root = Xml::parsePrefix(bytes, &complete);
  QList<TLogInfo> entries;
  if (!root) {
    return entries;
  }
  // Every child is an entry, whatever its name; unknown attributes are ignored.
  for (const XmlElement& child : root->children) {
    // Starts from the defaults, which stay for attributes the element lacks.
    TLogInfo entry;
    for (const auto& [name, value] : child.attributes) {
      if (name == kTime) {
        entry.Time = readTime(value);
      } else if (name == kAction) {
        entry.Action = value;
      } else if (name == kNodes) {
        entry.Nodes = value;
      } else if (name == kSuccess) {
        entry.Success = readSuccess(value);
      }
    }
    entries.append(entry);
  }
  return entries;
}

} // namespace LogDocument
