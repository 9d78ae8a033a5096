#include "PrinterQueries.h"

#include "CpusbxpmLibrary.h"


namespace {
constexpr int kMaxPaperNameLength = 63;
} // namespace

QString GetPrinterDriverName(const PrinterBackend& backend, const QString& printer) {
  return backend.driverName(printer);
}

QString paperCountMismatchMessage() {
  // Two spaces before "paper": the text operators and support know.
  return QStringLiteral("DeviceCapabilities reports different number of papers and  paper names!");
}

tl::expected<QList<TPaperInfo>, QString> paperListFromCapabilities(const PaperCapabilities& capabilities) {
  if (capabilities.names.size() != capabilities.numbers.size()) {
    return tl::unexpected(paperCountMismatchMessage());
  }
  QList<TPaperInfo> papers;
  papers.reserve(capabilities.names.size());
  for (qsizetype i = 0; i < capabilities.names.size(); ++i) {
    TPaperInfo paper;
    paper.name = capabilities.names.at(i).left(kMaxPaperNameLength);
    // The paper number is a 16-bit field: a wider value keeps its low bits, as the driver's WORD would.
    paper.paperNumber = static_cast<quint16>(capabilities.numbers.at(i) & 0xFFFF);
    // A driver reporting fewer sizes than names leaves the rest without a size.
    if (i < capabilities.sizesTenthMm.size()) {
      paper.width = capabilities.sizesTenthMm.at(i).width();
      paper.length = capabilities.sizesTenthMm.at(i).height();
    }
    papers.append(paper);
  }
  return papers;
}

tl::expected<QList<TPaperInfo>, QString> GetPaperList(const PrinterBackend& backend, const QString& printer) {
  return paperListFromCapabilities(backend.paperCapabilities(printer));
}

int GetMediaRemaining(const PrinterBackend& backend, CpusbxpmLibrary* library, const QString& printer) {
  if (library != nullptr) {
    const int fromLibrary = library->mediaRemaining(GetPrinterDriverName(backend, printer));
    if (fromLibrary != -1) {
      return fromLibrary;
    }
  }
  return backend.mediaRemaining(printer);
}
