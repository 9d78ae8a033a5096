#pragma once

#include "UploadTask.h"

#include <QString>

// The transfer task of a stored photo of the demo batch folder, as the offline store and its
// tool keep it: the callers add what their case varies (compression, frame, colour).
inline UploadTask StoreUploadTask(const QString& folder, const QString& name) {
  UploadTask task;
  task.LocalFile = folder + name;
  task.LocalPath = folder;
  task.DestFile = QStringLiteral("uploads/demo20240601001/") + name;
  task.DestPath = QStringLiteral("/uploads/demo20240601001");
  task.FileName = name;
  task.Scale = 50;
  return task;
}
