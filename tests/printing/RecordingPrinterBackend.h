/*
 * Collects print jobs in memory instead of sending them to a spooler. beginDocument appends a
 * Document record to the public documents list and hands back a RecordedDocument, which reaches
 * that record through its index. A page is painted on the document's own image and is added to the
 * record when newPage or finish closes it, so a page still open is not in pages. The returned
 * document holds a reference to the backend, so the backend must outlive it.
 */
#pragma once

#include "PaperSizes.h"
#include "PrinterBackend.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

// A printer backend for tests: every document's pages are painted into white QImages of
// pageSize and kept, so tests can look at what would have been printed.
class RecordingPrinterBackend final : public PrinterBackend {
public:
  struct Document {
    QString printer;
    QString name;
    int copies = 0;
    QString paperKey;
    QList<QImage> pages;
    bool finished = false;
  };

  explicit RecordingPrinterBackend(QSize pageSize, int dpi = 300) : m_pageSize(pageSize), m_dpi(dpi) {}

  bool openFails = false;   // beginDocument gives no document
  bool finishFails = false; // the spooler refuses documents
  QStringList defaultPrinterCalls;
  QList<Document> documents;
  // The printers it claims to have: the names the tests print on.
  QStringList printers{QStringLiteral("Recorder"), QStringLiteral("P1"), QStringLiteral("Gallery")};

  [[nodiscard]] QStringList printerNames() const override { return printers; }
  [[nodiscard]] QString defaultPrinterName() const override { return defaultPrinterCalls.value(0); }
  bool setDefaultPrinter(const QString& name) override {
    defaultPrinterCalls.append(name);
    return true;
  }
  [[nodiscard]] QString driverName(const QString&) const override { return {}; }
  // A form for every paper size, so the composer may print any job here: "paper0" .. "paper7".
  [[nodiscard]] QList<PaperForm> paperForms(const QString&) const override {
    QList<PaperForm> forms;
    for (std::size_t index = 0; index < PaperDimensions.size(); ++index) {
      const QString key = QStringLiteral("paper%1").arg(index);
      // The factor 254 turns inches into tenths of a millimetre: a side of 4 gives 1016, a side of
      // 6 gives 1524.
      forms.append(PaperForm{key, 256,
                             QSize(qRound(PaperDimensions[index].shortSide * 254), qRound(PaperDimensions[index].longSide * 254)),
                             key});
    }
    return forms;
  }

  [[nodiscard]] std::unique_ptr<IPrintDocument> beginDocument(const QString& printer, const QString& documentName,
                                                              int copies, const QString& paperKey = {}) override {
    if (openFails) {
      return nullptr;
    }
    documents.append(Document{printer, documentName, copies, paperKey, {}, false});
    // The document gets an index and not a pointer, because a later append may move the list's
    // elements.
    return std::make_unique<RecordedDocument>(*this, documents.size() - 1);
  }

private:
  class RecordedDocument final : public IPrintDocument {
  public:
    RecordedDocument(RecordingPrinterBackend& backend, qsizetype index) : m_backend(backend), m_index(index) {
      // The first page opens here, so painter() can be used before any call of newPage.
      startPage();
    }
    ~RecordedDocument() override { m_painter.reset(); }

    [[nodiscard]] QSize pageSizePixels() const override { return m_backend.m_pageSize; }
    [[nodiscard]] int dpi() const override { return m_backend.m_dpi; }
    [[nodiscard]] QPainter* painter() override { return m_painter.get(); }
    bool newPage() override {
      endPage();
      startPage();
      return true;
    }
    bool finish() override {
      endPage();
      // The record counts as finished even when finishFails makes the call return false.
      m_backend.documents[m_index].finished = true;
      return !m_backend.finishFails;
    }

  private:
    void startPage() {
      m_page = QImage(m_backend.m_pageSize, QImage::Format_RGB32);
      m_page.fill(Qt::white);
      m_painter = std::make_unique<QPainter>(&m_page);
    }
    void endPage() {
      // The painter doubles as the mark of an open page: a second finish finds none and adds no
      // page. It is ended before the image is copied into the record.
      if (m_painter) {
        m_painter.reset();
        m_backend.documents[m_index].pages.append(m_page);
      }
    }

    RecordingPrinterBackend& m_backend;
    qsizetype m_index;
    QImage m_page;
    std::unique_ptr<QPainter> m_painter;
  };

  QSize m_pageSize;
  int m_dpi;
};
