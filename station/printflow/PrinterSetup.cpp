/*
 * Leads the operator from a printer list to the chosen printer's CUPS web page; a refusal or a
 * failed browser start ends in a message, a cancelled choice in silence. run() reaches the outside
 * solely through the Seams callbacks, and asks cupsPage() for the address once the printer is
 * known to be a CUPS one.
 */
#include "printflow/PrinterSetup.h"

#include <QtGlobal>

namespace {

const QString kNoPrinter = QStringLiteral("没有可设置的打印机。");
const QString kVirtualPrinter =
    QStringLiteral("“%1”是虚拟打印机，没有驱动属性；它的纸张和输出文件夹在程序目录的 virtual-printers.ini 中设置。");
const QString kNoBrowser =
    QStringLiteral("无法打开打印机“%1”的设置页面，请在浏览器中打开：\n%2\n（在“管理”中选择“设置默认选项”）");

} // namespace

QUrl PrinterSetup::cupsPage(const QString& printer) {
  QString host = qEnvironmentVariable("CUPS_SERVER");
  // A socket path (or nothing) means the scheduler on this machine.
  if (host.isEmpty() || host.startsWith(u'/')) {
    host = QStringLiteral("localhost");
  }
  QUrl page;
  page.setScheme(QStringLiteral("http"));
  // "cups1:8631" is split at its last colon into host "cups1" and port 8631; a plain "cups1" gets
  // port 631.
  const qsizetype colon = host.lastIndexOf(u':');
  if (colon > 0 && !host.contains(u']')) {
    page.setHost(host.left(colon));
    page.setPort(host.mid(colon + 1).toInt());
  } else {
    page.setHost(host);
    page.setPort(631);
  }
  page.setPath(QStringLiteral("/printers/") + printer);
  return page;
}

void PrinterSetup::run(const Seams& seams) {
  if (seams.printers.isEmpty()) {
    seams.inform(kNoPrinter);
    return;
  }
  // The callbacks are called without a check for an empty std::function, which would throw, so the
  // caller has to fill them in.
  const std::optional<QString> printer = seams.choose(seams.printers, seams.defaultPrinter);
  if (!printer) {
    return;
  }
  if (!seams.isCupsPrinter(*printer)) {
    seams.inform(kVirtualPrinter.arg(*printer));
    return;
  }
  const QUrl page = cupsPage(*printer);
  if (!seams.openPage(page)) {
    seams.inform(kNoBrowser.arg(*printer, page.toString()));
  }
}
