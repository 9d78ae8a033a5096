/*
 * Builds one status text from the printer bindings and states, in a marked-up and a plain form
 * assembled in step, and logs papers that run low. BuildPrinterStatusLine() groups the printers by
 * paper, words each one and gathers the low stocks. PrinterStatusDisplay::show() puts the HTML
 * form on the status bar and compares the low stocks with the set kept from its previous call, so
 * a refresh does not log the same stock again.
 */
#include "printflow/PrinterStatusLine.h"

#include "NameTables.h"
#include "shell/StationStatusBar.h"

#include <QLabel>
#include <QStringList>

namespace {

const QString kRed = QStringLiteral("<span style=\"color:#d00000;\">%1</span>");

// An index outside the name table is shown as its number, so the paper still has a label.
QString paperName(int paperIndex) {
  return paperIndex >= 0 && paperIndex < static_cast<int>(PaperSizeNames.size())
             ? PaperSizeNames[static_cast<std::size_t>(paperIndex)]
             : QString::number(paperIndex);
}

// "4 x 6" as the print counters write it: "4x6".
QString shortPaperName(int paperIndex) { return paperName(paperIndex).remove(u' '); }

// The printers bound to each paper, in binding order, each once.
QMap<int, QStringList> printersByPaper(const TPrinterBindings& bindings) {
  // The map sorts by paper index, which fixes the order of the papers in the line whatever the
  // order of the bindings.
  QMap<int, QStringList> byPaper;
  for (const TPrinterBinding& binding : bindings) {
    for (const QString& printer : binding.Printers) {
      // The list is created when the first printer of a paper turns up, so a paper bound to no
      // printer gets no entry and no empty part in the line.
      QStringList& printers = byPaper[binding.PaperIndex];
      if (!printers.contains(printer)) {
        printers.append(printer);
      }
    }
  }
  return byPaper;
}

} // namespace

PrinterStatusLine BuildPrinterStatusLine(const TPrinterBindings& bindings, const QMap<QString, PrinterState>& states,
                                         int warningCount) {
  PrinterStatusLine line;
  QStringList htmlParts;
  QStringList plainParts;
  const QMap<int, QStringList> byPaper = printersByPaper(bindings);
  for (auto paper = byPaper.constBegin(); paper != byPaper.constEnd(); ++paper) {
    QStringList html;
    QStringList plain;
    // One printer with enough media, or with an unknown count (negative), clears this for the
    // whole paper.
    bool allLow = true;
    QList<PrinterStatusLine::LowStock> low;
    for (const QString& printer : paper.value()) {
      // A printer without an entry in states gets a default PrinterState.
      const PrinterState state = states.value(printer);
      QString shown;
      bool red = false;
      // Being unable to print outranks the count: such a printer shows its word even when its
      // media left is known.
      if (!canPrint(state)) {
        shown = stateWord(state);
        red = true;
      } else if (state.mediaLeft >= 0) {
        shown = QString::number(state.mediaLeft);
        red = state.mediaLeft < warningCount;
      } else if (state.run != PrinterState::Run::Unknown) {
        shown = stateWord(state);
        red = reportsSupplyLow(state);
      }
      // Judged apart from the wording above, so a stopped printer with few prints left still
      // counts as low. With a warning count of 20, A at 5 and B at 30 show A in red, but the paper
      // is not low and nothing is logged.
      const bool lowHere = state.mediaLeft >= 0 && state.mediaLeft < warningCount;
      allLow = allLow && lowHere;
      if (lowHere) {
        low.append({printer, paper.key(), state.mediaLeft});
      }
      const QString text = shown.isEmpty() ? printer : printer + u' ' + shown;
      plain.append(text);
      html.append(red ? kRed.arg(text.toHtmlEscaped()) : text.toHtmlEscaped());
    }
    const QString name = shortPaperName(paper.key()) + u':';
    QString htmlPart = name + u' ' + html.join(u' ');
    QString plainPart = name + u' ' + plain.join(u' ');
    if (allLow && !low.isEmpty()) {
      htmlPart += u' ' + kRed.arg(QStringLiteral("余量低"));
      plainPart += QStringLiteral(" 余量低");
      line.lowStock += low;
    }
    htmlParts.append(htmlPart);
    plainParts.append(plainPart);
  }
  line.html = htmlParts.join(QStringLiteral("&nbsp;&nbsp;"));
  line.plain = plainParts.join(QStringLiteral("  "));
  return line;
}

PrinterStatusDisplay::PrinterStatusDisplay(StationStatusBar* statusBar, AddLogFunction addLog)
    : m_statusBar(statusBar), m_addLog(std::move(addLog)) {
  if (m_statusBar != nullptr) {
    // Marked rich text: a line without a warning has no tag, and its spacing would show as "&nbsp;".
    m_statusBar->panelLabel(StatusPanel::Spare)->setTextFormat(Qt::RichText);
  }
}

void PrinterStatusDisplay::show(const TPrinterBindings& bindings, const QMap<QString, PrinterState>& states,
                                int warningCount) {
  const PrinterStatusLine line = BuildPrinterStatusLine(bindings, states, warningCount);
  if (m_statusBar != nullptr) {
    m_statusBar->setPanelText(StatusPanel::Spare, line.html);
  }
  // Collects this call's low stocks, logged before or not, to replace m_warned at the end. A key
  // that drops out is forgotten, and is logged anew when it comes back.
  QSet<QString> stillLow;
  for (const PrinterStatusLine::LowStock& low : line.lowStock) {
    const QString key = low.printer + u'|' + QString::number(low.paperIndex);
    stillLow.insert(key);
    if (!m_warned.contains(key) && m_addLog) {
      m_addLog(QStringLiteral("打印机余量低：") + low.printer,
               kLogFailed + paperName(low.paperIndex) + QStringLiteral(" 余 %1 张").arg(low.mediaLeft), false);
    }
  }
  m_warned = stillLow;
}
