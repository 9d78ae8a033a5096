#pragma once

#include "OperationLog.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// Everything an import batch needs, copied when the batch starts, so the worker reads no
// window state and no configuration while it runs.
struct ImportBatchSettings {
  enum class Mode {
    Scan,  // drives: paths are roots scanned for ".jpg", ".bmp" and ".png"
    Files, // chosen files: paths are the files, any picture format
  };

  Mode mode = Mode::Files;
  QStringList paths;
  QString batchFolder;  // its name, e.g. "ABCD24061200012"
  QString storeFolder;  // PhotoStoreFolder()
  QString namePrefix;
  QSize cellSize;       // thumbnail cell; invalid when not known
  quint8 paper = 0;     // PrintPage
  bool lockedScan = false;
  QString scanFolder;
  bool deleteSource = false; // DeleteUSBFile
  QString dataFolder;   // local record database folder; empty: no upload rows
  QString mid;
  int pacingMs = 50;    // pause after each photo
  int parallelism = 2;  // photos prepared at once
  AddLogFunction log;      // operation log; may be called from the worker thread
  // Whether the real-time journal lists a photo stored under this name; called on the
  // worker thread (the journal guards itself). Empty: no journal.
  std::function<bool(const QString& photoPath)> journalListsPhoto;
};
