#pragma once

#include "PrinterBackend.h"

#include <QPainter>
#include <QPrinter>
#include <QRect>
#include <QTemporaryFile>

#include <memory>

class QPrinterInfo;

// A document on a CUPS queue. QPrinter lays the pages out for the queue and paints them
// into a PDF in a temporary file; finish() submits that file itself and checks the job id,
// because Qt's own submission ignores the scheduler's answer (a rejecting or missing queue
// would count as printed). A document dropped before finish() is abandoned: the queue never
// sees it. Pages are the queue's printable area at a resolution chosen from the queue's
// list; the painter's origin is the top-left corner of that area and drawing is clipped to
// it. Images are embedded losslessly: Qt would otherwise JPEG-compress photos inside the
// PDF. Used by one thread, like every document.
class CupsPrintDocument final : public IPrintDocument {
public:
  // nullptr when the queue does not offer paperKey (when given) or the printer cannot
  // be opened.
  [[nodiscard]] static std::unique_ptr<CupsPrintDocument> open(const QPrinterInfo& printer,
                                                               const QString& documentName, int copies,
                                                               const QString& paperKey);
  ~CupsPrintDocument() override;

  [[nodiscard]] QSize pageSizePixels() const override { return m_printable.size(); }
  [[nodiscard]] int dpi() const override { return m_printer.resolution(); }
  [[nodiscard]] QPainter* painter() override;
  bool newPage() override;
  bool finish() override;

private:
  explicit CupsPrintDocument(const QPrinterInfo& printer);
  void preparePainter();

  // The file QPrinter writes into; removed with the document.
  QTemporaryFile m_spoolFile;
  QString m_queue;
  QString m_documentName;
  QString m_paperKey;
  int m_copies = 1;
  QPrinter m_printer;
  QPainter m_painter;
  QRect m_printable;
  bool m_finished = false;
};
