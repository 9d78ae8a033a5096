#pragma once

#include "TColorTemplate.h"
#include "XmlDocument.h"

#include <QList>
#include <QString>

// ColorTemplate.xml: root ColorData, one Item element per template, every value an attribute.
namespace ColorTemplateFile {

[[nodiscard]] XmlElement toXml(const QList<TColorTemplate>& templates);
// Every child element of the root yields a template in document order; only Item elements
// (any letter case) carry values, so any other element gives a default template.
[[nodiscard]] QList<TColorTemplate> fromXml(const XmlElement& root);

// A missing file gives an empty list. A file that cannot be parsed also gives an empty list,
// is kept beside the original as ".unreadable" so that the next save cannot lose it, and its
// reason goes to *error.
[[nodiscard]] QList<TColorTemplate> read(const QString& path, QString* error = nullptr);
// Written whole and atomically (GBK, declared gb2312); false when the file cannot be written.
bool write(const QString& path, const QList<TColorTemplate>& templates);

} // namespace ColorTemplateFile
