#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

// Equal shares of a bar for its buttons, left to right: each count-th of the width (width
// div count), the bar's full height. Pure.
[[nodiscard]] QList<QRect> SpreadRects(QSize bar, int count);

// Gives the visible buttons of a bar equal widths over its full height, left to right in
// control order. A bar that has a layout is spread by it, and is only asked to lay out
// again. UI thread only.
void SpreadButtons(QWidget* bar);
