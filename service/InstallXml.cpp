/*
 * Reads the update description into one of three outcomes and, separately, judges whether an
 * archive name is a plain file name. Reading does not run the name check; download is returned as
 * written.
 */
#include "InstallXml.h"

#include "XmlDocument.h"

namespace {

InstallXml refused(const QString& reason) {
  InstallXml result;
  result.kind = InstallXml::Kind::Refused;
  result.reason = reason;
  return result;
}

} // namespace

InstallXml ReadInstallXml(const QByteArray& bytes) {
  if (bytes.size() > kMaxInstallXmlBytes) {
    return refused(QStringLiteral("larger than %1 bytes").arg(kMaxInstallXmlBytes));
  }
  QString error;
  const auto root = Xml::parse(bytes, &error);
  if (!root) {
    return refused(QStringLiteral("not a readable XML document: ") + error);
  }
  // A default InstallXml has the kind Empty.
  if (root->children.isEmpty()) {
    return {};
  }
  const XmlElement& first = root->children.first();
  bool isInteger = false;
  // A missing version fails the conversion like a malformed one: " 12 " reads as 12, "1.2" is
  // refused.
  const int version = first.attribute(QStringLiteral("version")).trimmed().toInt(&isInteger);
  if (!isInteger) {
    return refused(QStringLiteral("the version is not an integer"));
  }
  InstallXml result;
  result.kind = InstallXml::Kind::Read;
  result.ad = first.attribute(QStringLiteral("ad"));
  result.version = version;
  result.download = first.attribute(QStringLiteral("download"));
  return result;
}

bool IsPlainArchiveName(const QString& name) {
  // The leading dot covers ".." as well as hidden names, the colon covers drive letters.
  if (name.isEmpty() || name.size() > 200 || name.startsWith(u'.') || name.contains(u'/') || name.contains(u'\\') ||
      name.contains(u':')) {
    return false;
  }
  for (const QChar c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
      return false;
    }
  }
  return true;
}
