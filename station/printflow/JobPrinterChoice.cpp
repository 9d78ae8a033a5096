/*
 * Picks a printer by scanning the paper bindings from last to first and taking printers from a
 * binding in round-robin order. Both choosers bring a binding's cursor into range before using it
 * and leave it one past the printer taken. That cursor, kept in the caller's bindings, is what
 * carries the rotation from one job to the next.
 */
#include "printflow/JobPrinterChoice.h"

namespace {

// The position of the first printer from the binding's cursor on that the filter takes;
// -1 when none.
int firstFromCursor(const TPrinterBinding& binding, const std::function<bool(const QString&)>& takes) {
  const int count = static_cast<int>(binding.Printers.size());
  for (int step = 0; step < count; ++step) {
    // With three printers and the cursor at 2, the order tried is 2, 0, 1. The cursor must not be
    // negative, hence normaliseCursor first.
    const int position = (binding.NextPrinter + step) % count;
    if (takes(binding.Printers.at(position))) {
      return position;
    }
  }
  return -1;
}

void normaliseCursor(TPrinterBinding& binding) {
  if (binding.NextPrinter < 0 || binding.NextPrinter >= binding.Printers.size()) {
    binding.NextPrinter = 0; // the list shrank since the cursor last moved
  }
}

} // namespace

QString ChooseAvailablePrinter(int paperIndex, TPrinterBindings& bindings, const QStringList& installed,
                               const QString& current, const PrinterAvailability& canPrint) {
  for (auto binding = bindings.rbegin(); binding != bindings.rend(); ++binding) {
    if (binding->PaperIndex != paperIndex || binding->Printers.isEmpty()) {
      continue;
    }
    normaliseCursor(*binding);
    // canPrint is called without checking that it is set, so it must be given here;
    // ChooseJobPrinter accepts an empty one.
    const int position = firstFromCursor(*binding, [&](const QString& printer) {
      return printer != current && installed.contains(printer) && canPrint(printer);
    });
    if (position >= 0) {
      binding->NextPrinter = (position + 1) % static_cast<int>(binding->Printers.size());
      return binding->Printers.at(position);
    }
  }
  return {};
}

QString ChooseJobPrinter(int paperIndex, bool bindingPrinter, TPrinterBindings& bindings, const QStringList& installed,
                         int defaultPrinterIndex, const QString& currentPrinter, const PrinterAvailability& canPrint) {
  QString printer;
  if (bindingPrinter) {
    for (auto binding = bindings.rbegin(); binding != bindings.rend(); ++binding) {
      if (binding->PaperIndex != paperIndex) {
        continue;
      }
      if (binding->Printers.isEmpty()) {
        // Kept only as a fallback, which a later match replaces. An index out of range yields an
        // empty name, leading to the current printer below.
        printer = installed.value(defaultPrinterIndex);
        continue;
      }
      normaliseCursor(*binding);
      const QString next = binding->Printers.at(binding->NextPrinter);
      if (!installed.contains(next)) {
        continue;
      }
      if (canPrint && !canPrint(next)) {
        const int ready = firstFromCursor(*binding, [&](const QString& candidate) {
          return installed.contains(candidate) && canPrint(candidate);
        });
        // When no printer is ready, control falls through and the job takes the one at the cursor.
        if (ready >= 0) {
          binding->NextPrinter = (ready + 1) % static_cast<int>(binding->Printers.size());
          printer = binding->Printers.at(ready);
          break;
        }
      }
      binding->NextPrinter = (binding->NextPrinter + 1) % static_cast<int>(binding->Printers.size());
      printer = next;
      break;
    }
  }
  // If the current printer is not installed either, the result stays empty.
  if (printer.isEmpty() && installed.contains(currentPrinter)) {
    printer = currentPrinter;
  }
  return printer;
}
