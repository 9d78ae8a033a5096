/*
 * Keeps one list behind a read/write lock. Readers copy entries or the whole list out under the
 * shared lock, and each change takes the exclusive lock for a single edit. Loading and saving work
 * on a separate copy of the list, so the lock is not held during file access. The free functions
 * at the end tie one shared instance to its file path.
 */
#include "ColorTemplateList.h"

#include "ColorTemplateFile.h"
#include "ProgramFolder.h"

#include <QDebug>

int ColorTemplateList::count() const {
  QReadLocker locker(&m_lock);
  return static_cast<int>(m_templates.size());
}

std::optional<TColorTemplate> ColorTemplateList::at(int index) const {
  QReadLocker locker(&m_lock);
  // An index taken from an earlier count() may be out of range by now, because the lock was
  // released in between.
  if (index < 0 || index >= m_templates.size()) {
    return std::nullopt;
  }
  return m_templates.at(index);
}

QList<TColorTemplate> ColorTemplateList::templates() const {
  QReadLocker locker(&m_lock);
  return m_templates;
}

void ColorTemplateList::replaceAll(QList<TColorTemplate> templates) {
  QWriteLocker locker(&m_lock);
  m_templates = std::move(templates);
}

void ColorTemplateList::append(const TColorTemplate& colorTemplate) {
  QWriteLocker locker(&m_lock);
  m_templates.append(colorTemplate);
}

bool ColorTemplateList::replace(int index, const TColorTemplate& colorTemplate) {
  QWriteLocker locker(&m_lock);
  if (index < 0 || index >= m_templates.size()) {
    return false;
  }
  m_templates[index] = colorTemplate;
  return true;
}

bool ColorTemplateList::remove(int index) {
  QWriteLocker locker(&m_lock);
  if (index < 0 || index >= m_templates.size()) {
    return false;
  }
  // Later entries move down by one: after removing index 1 of four, the former index 3 is index 2.
  m_templates.removeAt(index);
  return true;
}

void ColorTemplateList::clear() {
  QWriteLocker locker(&m_lock);
  m_templates.clear();
}

void ColorTemplateList::load(const QString& path) {
  QString error;
  // A failed read is only logged; the empty result still replaces the current list.
  QList<TColorTemplate> loaded = ColorTemplateFile::read(path, &error);
  if (!error.isEmpty()) {
    qWarning().noquote() << "colour templates:" << path << "cannot be read:" << error;
  }
  replaceAll(std::move(loaded));
}

bool ColorTemplateList::save(const QString& path) const {
  return ColorTemplateFile::write(path, templates());
}

ColorTemplateList& ColorTemplates() {
  static ColorTemplateList list;
  return list;
}

QString ColorTemplateFilePath() { return ProgramFolder() + QStringLiteral("ColorTemplate.xml"); }

void LoadColorTemplates() { ColorTemplates().load(ColorTemplateFilePath()); }

bool SaveColorTemplates() { return ColorTemplates().save(ColorTemplateFilePath()); }

void FreeColorTemplates() { ColorTemplates().clear(); }
