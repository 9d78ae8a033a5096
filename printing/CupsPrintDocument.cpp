#include "CupsPrintDocument.h"

#include "CupsDeviceChoices.h"

#include <QPageLayout>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

CupsPrintDocument::CupsPrintDocument(const QPrinterInfo& printer) : m_printer(printer, QPrinter::HighResolution) {}

CupsPrintDocument::~CupsPrintDocument() {
  // A document dropped half way is ended anyway: QPainter must not outlive its device open.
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
  device.setCopyCount(std::max(1, copies));
  device.setDocName(documentName);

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
  // Ending the painter closes the PDF and submits it to the queue.
  return m_painter.end();
}
