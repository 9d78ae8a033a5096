/*
 * Holds one process-wide table of printer bindings behind a single mutex, and turns printer lists
 * into comma-joined text and back. PrinterBindings() hands out the live table without locking, so
 * its callers take PrinterBindingsLock() first.
 */
#include "PrinterBindings.h"

namespace {
QMutex bindingsLock;
} // namespace

TPrinterBindings DefaultPrinterBindings() {
  TPrinterBindings bindings;
  for (int n = 0; n < static_cast<int>(bindings.size()); ++n) {
    bindings[n].PaperIndex = n;
  }
  return bindings;
}

TPrinterBindings& PrinterBindings() {
  static TPrinterBindings bindings = DefaultPrinterBindings();
  return bindings;
}

QMutex& PrinterBindingsLock() { return bindingsLock; }

TPrinterBindings PrinterBindingsSnapshot() {
  // The copy is made before the locker is destroyed. QMutex is not recursive, so a caller that
  // already holds the lock would deadlock here.
  QMutexLocker locker(&bindingsLock);
  return PrinterBindings();
}

QStringList ParseBindingPrinters(const QString& stored) {
  QString masked = stored;
  masked.replace(u' ', u'#');
  QStringList printers;
  for (QString item : masked.split(u',', Qt::SkipEmptyParts)) {
    item.replace(u'#', u' ');
    if (!item.trimmed().isEmpty()) {
      printers.append(item);
    }
  }
  return printers;
}

QString JoinBindingPrinters(const QStringList& printers) { return printers.join(u','); }
