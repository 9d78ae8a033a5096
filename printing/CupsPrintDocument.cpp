#include "CupsPrintDocument.h"

#include "CupsDeviceChoices.h"

#include <QDir>
#include <QPageLayout>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>
#include <cmath>

CupsPrintDocument::CupsPrintDocument(const QPrinterInfo& printer)
    : m_spoolFile(QDir::temp().filePath(QStringLiteral("ortivo-print-XXXXXX"))),
      m_queue(printer.printerName()),
      m_printer(printer, QPrinter::HighResolution) {}

CupsPrintDocument::~CupsPrintDocument() {
  // A document dropped half way is ended into its temporary file, which goes with it: only
  // finish() submits.
  if (m_painter.isActive()) {
    m_painter.end();
  }
}

std::unique_ptr<CupsPrintDocument> CupsPrintDocument::open(const QPrinterInfo& printer, const QString& documentName,
                                                           int copies, const QString& paperKey) {
  if (printer.isNull()) {
    return nullptr;
  }
  std::unique_ptr<CupsPrintDocument> document(new CupsPrintDocument(printer));
  QPrinter& device = document->m_printer;
  if (!device.isValid()) {
    return nullptr;
  }
  device.setResolution(CupsDeviceChoices::chooseResolution(printer.supportedResolutions()));
  if (!paperKey.isEmpty()) {
    bool found = false;
    for (const QPageSize& size : printer.supportedPageSizes()) {
      // Forms are known by their PPD keyword: sizes and ids mislead for dye-sub forms with bleed.
      if (size.key() == paperKey) {
        found = device.setPageSize(size);
        break;
      }
    }
    if (!found) {
      qWarning("Printer %s has no paper %s", qPrintable(printer.printerName()), qPrintable(paperKey));
      return nullptr;
    }
  }
  // Full-page mode first: only then does the layout accept margins below the printer's minimum.
  device.setFullPage(true);
  device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  document->m_copies = std::max(1, copies);
  document->m_documentName = documentName;
  document->m_paperKey = device.pageLayout().pageSize().key();
  device.setDocName(documentName);
  // No ".pdf" suffix: that would switch QPrinter to its plain PDF engine and lose the
  // queue's page layout. With a file name the CUPS engine writes there and submits nothing.
  if (!document->m_spoolFile.open()) {
    qWarning("No temporary file for a document on %s: %s", qPrintable(printer.printerName()),
             qPrintable(document->m_spoolFile.errorString()));
    return nullptr;
  }
  device.setOutputFileName(document->m_spoolFile.fileName());

  // The printable area: the paper less the printer's own minimum margins (the PPD's
  // ImageableArea), in device pixels.
  QPageLayout layout = device.pageLayout();
  layout.setUnits(QPageLayout::Point);
  const QMarginsF margins = layout.minimumMargins();
  const double pixelsPerPoint = device.resolution() / 72.0;
  const auto toPixels = [pixelsPerPoint](double points) {
    return static_cast<int>(std::ceil(points * pixelsPerPoint - 1e-6));
  };
  const QRect paper = device.paperRect(QPrinter::DevicePixel).toRect();
  document->m_printable = paper.adjusted(toPixels(margins.left()), toPixels(margins.top()),
                                         -toPixels(margins.right()), -toPixels(margins.bottom()));
  if (document->m_printable.isEmpty()) {
    qWarning("Printer %s reports no printable area", qPrintable(printer.printerName()));
    return nullptr;
  }
  if (!document->m_painter.begin(&device)) {
    qWarning("Printer %s cannot be opened", qPrintable(printer.printerName()));
    return nullptr;
  }
  document->preparePainter();
  return document;
}

void CupsPrintDocument::preparePainter() {
  m_painter.resetTransform();
  m_painter.setClipping(false);
  m_painter.translate(m_printable.topLeft());
  m_painter.setClipRect(QRect(QPoint(0, 0), m_printable.size()));
  m_painter.setRenderHint(QPainter::LosslessImageRendering, true);
  m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QPainter* CupsPrintDocument::painter() { return m_finished ? nullptr : &m_painter; }

bool CupsPrintDocument::newPage() {
  if (m_finished) {
    return false;
  }
  const bool ok = m_printer.newPage();
  preparePainter();
  return ok;
}

bool CupsPrintDocument::finish() {
  if (m_finished) {
    return false;
  }
  m_finished = true;
  if (!m_painter.end()) {
    qWarning("The document %s for %s could not be written", qPrintable(m_documentName), qPrintable(m_queue));
    return false;
  }
  cups_option_t* options = nullptr;
  int count = cupsAddOption("copies", QByteArray::number(m_copies).constData(), 0, &options);
  if (!m_paperKey.isEmpty()) {
    count = cupsAddOption("media", m_paperKey.toUtf8().constData(), count, &options);
  }
  // Queue names with an instance ("Queue/instance") are submitted to the queue itself.
  const QByteArray queue = m_queue.section(u'/', 0, 0).toUtf8();
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(m_spoolFile.fileName()).constData(),
                                 m_documentName.toUtf8().constData(), count, options);
  cupsFreeOptions(count, options);
  if (job <= 0) {
    qWarning("%s refused the document %s: %s", queue.constData(), qPrintable(m_documentName), cupsLastErrorString());
    return false;
  }
  return true;
}
