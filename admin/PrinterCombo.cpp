/*
 * Fills a combo box with the installed printers and ties it to a configuration field through the
 * binder.
 */
#include "PrinterCombo.h"

QComboBox* BindPrinterCombo(PanelContext& context, QWidget* parent, const char* name,
                            std::function<QString&(TClientConfig&)> field, bool fallBackToDefault) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  combo->setMinimumWidth(220);
  const std::shared_ptr<PrinterBackend> printers = context.services.printers;
  if (printers) {
    combo->addItems(printers->printerNames());
  }
  context.binder.add(
      [combo, field, printers, fallBackToDefault](const TClientConfig& c) {
        // The accessor needs a non-const configuration, so loading reads from a copy.
        TClientConfig copy = c;
        QString stored = field(copy);
        if (fallBackToDefault && printers && combo->findText(stored) < 0) {
          stored = printers->defaultPrinterName();
        }
        combo->setCurrentIndex(combo->findText(stored));
      },
      [combo, field](TClientConfig& c) {
        // Nothing is selected when the stored printer is not installed; skipping the write keeps
        // its name.
        if (combo->currentIndex() >= 0) {
          field(c) = combo->currentText();
        }
      });
  return combo;
}
