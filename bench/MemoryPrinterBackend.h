/*
 * Paints print jobs into an in-memory image instead of sending them to a printer. beginDocument
 * hands out a Document that opens its first page at once, and each page that ends is stored in the
 * backend in place of the one before. lastPage therefore shows a page only after newPage or finish
 * has closed it.
 */
#pragma once

#include "PrinterBackend.h"

#include <QImage>
#include <QPainter>

#include <memory>

// A printer that paints its pages into memory and keeps only the last one, so the benchmark
// measures composition and the final scaling without a spooler.
class MemoryPrinterBackend final : public PrinterBackend {
public:
  explicit MemoryPrinterBackend(QSize pageSize, int dpi) : m_pageSize(pageSize), m_dpi(dpi) {}

  [[nodiscard]] QStringList printerNames() const override { return {QStringLiteral("Memory")}; }
  [[nodiscard]] QString defaultPrinterName() const override { return QStringLiteral("Memory"); }
  bool setDefaultPrinter(const QString&) override { return true; }
  [[nodiscard]] QString driverName(const QString&) const override { return {}; }
  // One form, the page's own size, so that a job for that paper may print here.
  [[nodiscard]] QList<PaperForm> paperForms(const QString&) const override {
    // An inch is 254 tenths of a millimetre, so 1200 pixels at 300 dpi give 1016; the dpi must not
    // be zero.
    const auto tenthMm = [this](int pixels) { return qRound(pixels * 254.0 / m_dpi); };
    return {PaperForm{QStringLiteral("page"), 256, QSize(tenthMm(m_pageSize.width()), tenthMm(m_pageSize.height())),
                      QStringLiteral("page")}};
  }
  [[nodiscard]] int printResolution(const QString&) const override { return m_dpi; }
  [[nodiscard]] std::unique_ptr<IPrintDocument> beginDocument(const QString&, const QString&, int,
                                                              const QString& = {}) override {
    // The document keeps a reference to this backend, which must outlive it.
    return std::make_unique<Document>(*this);
  }

  [[nodiscard]] const QImage& lastPage() const { return m_lastPage; }

private:
  class Document final : public IPrintDocument {
  public:
    explicit Document(MemoryPrinterBackend& backend) : m_backend(backend) { start(); }
    [[nodiscard]] QSize pageSizePixels() const override { return m_backend.m_pageSize; }
    [[nodiscard]] int dpi() const override { return m_backend.m_dpi; }
    [[nodiscard]] QPainter* painter() override { return m_painter.get(); }
    bool newPage() override {
      end();
      start();
      return true;
    }
    bool finish() override {
      end();
      return true;
    }

  private:
    void start() {
      m_page = QImage(m_backend.m_pageSize, QImage::Format_RGB32);
      // A new QImage has uninitialised pixels, so the page is made white before painting.
      m_page.fill(Qt::white);
      m_painter = std::make_unique<QPainter>(&m_page);
    }
    void end() {
      // Painting ends before the image is handed over; start then gives m_page a new image, so the
      // kept page stays unchanged.
      m_painter.reset();
      m_backend.m_lastPage = m_page;
    }
    MemoryPrinterBackend& m_backend;
    QImage m_page;
    std::unique_ptr<QPainter> m_painter;
  };

  QSize m_pageSize;
  int m_dpi;
  QImage m_lastPage;
};
