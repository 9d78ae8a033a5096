#pragma once

#include <QList>
#include <QString>

struct TThumbPrintData;

// One ID-photo layout: the photo size, the sheet margins and the spacing, all in millimetres.
struct TThumbTemplate {
  QString name;
  int x = 0;       // left and right margin
  int y = 0;       // top and bottom margin
  int w = 0;       // photo width
  int h = 0;       // photo height
  int hmargin = 0; // gap between columns
  int vmargin = 0; // gap between rows

  friend bool operator==(const TThumbTemplate&, const TThumbTemplate&) = default;
};

// The template built from the sheet settings when no ThumbTemplate.xml exists yet.
[[nodiscard]] TThumbTemplate DefaultThumbTemplate(const TThumbPrintData& data);

// ThumbTemplate.xml in the program folder.
[[nodiscard]] QString ThumbTemplatePath();

// Reads the templates in file order. Every child of the root counts (an element not named
// Item, case ignored, gives an all-zero template, so indices into the list stay as the file
// has them); unreadable numbers read as 0. A missing file is created holding the default
// template; a file that exists but cannot be parsed gives the default template without
// being overwritten, so an operator's hand-edited file is never lost.
[[nodiscard]] QList<TThumbTemplate> LoadThumbTemplates(const QString& path, const TThumbPrintData& defaults);

// Writes the whole list atomically in gb2312; false when it cannot be written.
bool SaveThumbTemplates(const QString& path, const QList<TThumbTemplate>& templates);
