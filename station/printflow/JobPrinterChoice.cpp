#include "printflow/JobPrinterChoice.h"

QString ChooseJobPrinter(int paperIndex, bool bindingPrinter, TPrinterBindings& bindings, const QStringList& installed,
                         int defaultPrinterIndex, const QString& currentPrinter) {
  QString printer;
  if (bindingPrinter) {
    for (auto binding = bindings.rbegin(); binding != bindings.rend(); ++binding) {
      if (binding->PaperIndex != paperIndex) {
        continue;
      }
      if (binding->Printers.isEmpty()) {
        printer = installed.value(defaultPrinterIndex);
        continue;
      }
      if (binding->NextPrinter < 0 || binding->NextPrinter >= binding->Printers.size()) {
        binding->NextPrinter = 0; // the list shrank since the cursor last moved
      }
      const QString next = binding->Printers.at(binding->NextPrinter);
      if (!installed.contains(next)) {
        continue;
      }
      binding->NextPrinter = (binding->NextPrinter + 1) % static_cast<int>(binding->Printers.size());
      printer = next;
      break;
    }
  }
  if (printer.isEmpty() && installed.contains(currentPrinter)) {
    printer = currentPrinter;
  }
  return printer;
}
