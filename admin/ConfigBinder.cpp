/*
 * Builds a titled box of radio buttons whose ids are the item positions, in a grid that wraps
 * after the given number of columns.
 */
#include "ConfigBinder.h"

#include <QGridLayout>

QGroupBox* ConfigBinder::radioBox(QWidget* parent, const char* name, const QString& caption, const QStringList& items,
                                  int columns) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  auto* buttons = new QButtonGroup(box);
  auto* layout = new QGridLayout(box);
  const int perRow = columns > 0 ? columns : int(items.size());
  for (int i = 0; i < items.size(); ++i) {
    auto* radio = new QRadioButton(items[i], box);
    buttons->addButton(radio, i);
    // With three columns, item 4 goes to row 1, column 1.
    layout->addWidget(radio, i / perRow, i % perRow);
  }
  // The unused column after the last one takes the spare width.
  layout->setColumnStretch(perRow, 1);
  return box;
}
