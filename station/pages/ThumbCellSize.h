#pragma once

#include <QSize>

// The size of one thumbnail cell of the current grid, for thumbnails made anywhere (the
// import worker, the regeneration, the search). Empty until the first grid is built, which
// means "not known yet". The grid sets it on the UI thread; any thread reads it.
[[nodiscard]] QSize CurrentCellSize();
void SetCurrentCellSize(QSize size);
