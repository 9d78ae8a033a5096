#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include "PrinterBackend.h"

#include <optional>

#include <tl/expected.hpp>

struct PrintTask;

// One photo of a combined print: the task and its photo prepared for printing.
struct LoadedPhoto {
  const PrintTask* task = nullptr;
  QImage bitmap;
};

// What the print thread needs to put photos on paper: the photo loader, the page composers
// and the printer's media count. The station's implementation drives the page composer on
// the printer backend; every call runs on the print thread.
class IPhotoJobPrinter {
public:
  virtual ~IPhotoJobPrinter() = default;

  // The task's photo decoded, turned by its rotation, its colour template applied; nullopt
  // when the file cannot be opened or decoded.
  [[nodiscard]] virtual std::optional<QImage> loadPhoto(const PrintTask& task) = 0;

  // Whether the task's printer can take it (installed, with the task's paper), asked before
  // its photo is decoded; the error is the reason for the operator.
  [[nodiscard]] virtual tl::expected<void, QString> checkPrinter(const PrintTask& task) = 0;

  // Prints one photo as the task says (printer, paper, copies, frame), the task's identity in
  // the document's title. An error names its reason; the thread keeps the task and tries
  // again on a later pass.
  [[nodiscard]] virtual tl::expected<void, QString> printSingle(const PrintTask& task, QImage& photo) = 0;

  // Prints the photos as one document on the printer, with the copies of the first; the title
  // carries every task's identity.
  [[nodiscard]] virtual tl::expected<void, QString> printCombined(const QString& printerName,
                                                                  QList<LoadedPhoto>& photos) = 0;

  // Whether the spooler of the printer the task was handed to before a restart
  // (task.SubmittedTo) has it in its history. Without a spooler there is no history.
  [[nodiscard]] virtual SpoolerJobLookup findSubmittedJob(const PrintTask& /*task*/) { return SpoolerJobLookup::NotFound; }

  // Prints the printer's media still allows; -1 when unknown.
  [[nodiscard]] virtual int mediaRemaining(const QString& printerName) = 0;

protected:
  IPhotoJobPrinter() = default;
  IPhotoJobPrinter(const IPhotoJobPrinter&) = default;
  IPhotoJobPrinter& operator=(const IPhotoJobPrinter&) = default;
};
