#pragma once

#include "PrinterBackend.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A document on a virtual printer. Each finished page is saved as a PNG in the output
// folder and announced by one JSON line in the folder's "jobs.jsonl":
//   {"document":"0001","page":1,"copies":2,"image":"20240601-101500-123-1-p1.png",...}
// Page images are written as pages are finished (by newPage() or finish()); the job lines,
// which make the document printed, are appended by finish() alone. A document dropped
// without finish() removes its images: like a spooler, the printer never saw it. Copies
// are recorded, not repeated.
// Used by one thread, like every document.
class VirtualPrintDocument final : public IPrintDocument {
public:
  struct Setup {
    QString printerName;
    QString outputFolder;
    QString documentName;
    int copies = 1;
    PaperForm form;
    int dpi = 300;
    // Called once by finish() with the number of pages written, when there are any.
    std::function<void(int pages)> onFinished;
  };

  // nullptr when the output folder cannot be created or the page would be unreasonably large.
  [[nodiscard]] static std::unique_ptr<VirtualPrintDocument> open(Setup setup);

  ~VirtualPrintDocument() override;

  [[nodiscard]] QSize pageSizePixels() const override { return m_pageSize; }
  [[nodiscard]] int dpi() const override { return m_setup.dpi; }
  [[nodiscard]] QPainter* painter() override;
  bool newPage() override;
  bool finish() override;

  // The name of the jobs file in each output folder.
  static constexpr const char* kJobsFileName = "jobs.jsonl";

private:
  VirtualPrintDocument(Setup setup, QSize pageSize);
  void startPage();
  bool writePage();
  bool appendJobLines();

  Setup m_setup;
  QSize m_pageSize;
  QString m_jobId;
  QImage m_page;
  std::unique_ptr<QPainter> m_painter;
  int m_pageNumber = 0;
  QStringList m_pageImages; // written so far, in page order
  bool m_failed = false;
  bool m_finished = false;  // finish() was called
  bool m_submitted = false; // its job lines were written
};
