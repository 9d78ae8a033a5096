#pragma once

#include <QImage>
#include <QString>

#include <tl/expected.hpp>

// Prints a photo as one single-style bookmark: lays the frame over the photo and prints it
// turned on the bookmark printer. Used by the print thread for bookmark tasks and for the
// automatic bookmark after each photo; runs on the print thread. jobId, when given, goes into
// the spooler's title, so a bookmark job can be found there after a restart.
class ISingleBookmarkPrinter {
public:
  virtual ~ISingleBookmarkPrinter() = default;

  [[nodiscard]] virtual tl::expected<void, QString> printSingleBookmark(const QString& printerName, QImage& photo,
                                                                        const QString& framePath, int copies,
                                                                        const QString& photoNumber,
                                                                        const QString& jobId) = 0;

protected:
  ISingleBookmarkPrinter() = default;
  ISingleBookmarkPrinter(const ISingleBookmarkPrinter&) = default;
  ISingleBookmarkPrinter& operator=(const ISingleBookmarkPrinter&) = default;
};
