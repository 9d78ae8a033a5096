#pragma once

#include "TColorTemplate.h"

#include <QList>
#include <QReadWriteLock>
#include <QString>

#include <optional>

// The ordered, process-wide list of colour templates. Photos and print tasks refer to an
// entry by its index, which stays valid until the settings dialog removes an entry.
//
// Owner: the core start-up fills it (LoadColorTemplates) before any worker starts and
// empties it at shutdown (FreeColorTemplates). Only the settings dialog on the UI thread
// changes it afterwards. The print, upload and UI threads read it; every access goes through
// the list's own lock and readers get copies, so a template never changes under a reader.
class ColorTemplateList final {
public:
  [[nodiscard]] int count() const;
  [[nodiscard]] std::optional<TColorTemplate> at(int index) const;
  [[nodiscard]] QList<TColorTemplate> templates() const;

  void replaceAll(QList<TColorTemplate> templates);
  void append(const TColorTemplate& colorTemplate);
  bool replace(int index, const TColorTemplate& colorTemplate);
  bool remove(int index);
  void clear();

  // Loads from / saves to the given file (ColorTemplate.xml).
  void load(const QString& path);
  bool save(const QString& path) const;

private:
  mutable QReadWriteLock m_lock;
  QList<TColorTemplate> m_templates;
};

// The one list of the process.
[[nodiscard]] ColorTemplateList& ColorTemplates();

// ProgramFolder() + "ColorTemplate.xml".
[[nodiscard]] QString ColorTemplateFilePath();
// Fills the process-wide list from ColorTemplate.xml (missing file: empty list).
void LoadColorTemplates();
// Writes the whole list to ColorTemplate.xml; false when it could not be written (the list
// in memory stays as it is).
bool SaveColorTemplates();
void FreeColorTemplates();
