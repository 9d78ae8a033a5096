#pragma once

// Whether an import worker exists. The layout choice is refused while one runs, because
// the worker makes its thumbnails for the cell size of the layout it was started with.
// A count, not a switch: a batch end may start the next worker before the finished one
// has gone. Thread-safe.
[[nodiscard]] bool ImportWorkerAlive();
void ImportWorkerStarted();
void ImportWorkerEnded();
