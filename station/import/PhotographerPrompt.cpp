/*
 * Settles the two names of an import batch by a chain of early returns, so the picker appears only
 * when nothing cheaper gives an answer. The order is: feature off or batch too small, no names
 * configured, batch already complete, both defaults set, and last the Ask callback.
 */
#include "import/PhotographerPrompt.h"

#include "ClientConfig.h"
#include "ImportInfo.h"
#include "import/TfrmPhotographerName.h"

PhotographerPrompt::PhotographerPrompt(Ask ask) : m_ask(std::move(ask)) {
  if (!m_ask) {
    m_ask = [] { return askWithDialog(nullptr); };
  }
}

std::optional<PhotographerPrompt::Names> PhotographerPrompt::askWithDialog(QWidget* parent) {
  const TClientConfig& config = ClientConfig();
  TfrmPhotographerName dialog(config.Photographers, config.PrinterNamer, {}, parent);
  if (dialog.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  return Names{dialog.photographer(), dialog.printOperator()};
}

namespace {

// A name whose list is empty cannot be chosen, so only a name the picker offers and the
// batch lacks keeps the question open.
bool namesComplete(const TImportInfo& batch, const TClientConfig& config) {
  // With photographers "A,B", no operators configured and a batch photographer "A", this is true
  // although the batch operator is empty.
  return (!batch.Photographer.isEmpty() || config.Photographers.isEmpty()) &&
         (!batch.Operator.isEmpty() || config.PrinterNamer.isEmpty());
}

} // namespace

void PhotographerPrompt::settle(TImportInfo& batch, bool duringBatch) {
  const TClientConfig& config = ClientConfig();
  // During a batch, an ImportCount of 3 still returns here and 4 goes on.
  if (!config.EnablePhotoGrapher || (duringBatch && batch.ImportCount <= 3)) {
    return;
  }
  if (config.Photographers.isEmpty() && config.PrinterNamer.isEmpty()) {
    return;
  }
  if (namesComplete(batch, config)) {
    return;
  }
  // One default alone is not enough and leads to the question; both together replace whatever
  // single name the batch had.
  if (!config.DefaultPhotographer.isEmpty() && !config.DefaultPrinterNamer.isEmpty()) {
    batch.Photographer = config.DefaultPhotographer;
    batch.Operator = config.DefaultPrinterNamer;
    return;
  }
  if (const std::optional<Names> names = m_ask()) {
    batch.Photographer = names->photographer;
    batch.Operator = names->printOperator;
  }
}
