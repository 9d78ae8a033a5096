/*
 * Builds printer records from the numbered sections of an ini file and derives their paper forms
 * and state. readAll() drops a section whose name is empty or already taken; in the sections it
 * keeps, a bad value is replaced, skipped or held as an invalid entry, so one mistake does not
 * cost the printer. forms(), declaredState() and state() work from the stored fields on each call
 * and do not go back to the file.
 */
#include "VirtualPrinter.h"

#include "ProfileFile.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QtGlobal>

#include <algorithm>

namespace {

// Empty items are kept because the lists are paired by position: "a||b" gives three items. Blank
// text is handled first, since split() would turn it into a list of one empty item.
QStringList splitList(const QString& text) {
  if (text.trimmed().isEmpty()) {
    return {};
  }
  QStringList items = text.split(u'|');
  for (QString& item : items) {
    item = item.trimmed();
  }
  return items;
}

// Takes "1016x1524" as well as "1016 * 1524". Six digits at most keep toInt() within range. Any
// other text gives the invalid size -1 x -1.
QSize parseSize(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{1,6})\s*[xX*]\s*(\d{1,6})\s*$)"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) {
    return {};
  }
  return {match.captured(1).toInt(), match.captured(2).toInt()};
}

// A printer name made safe as one folder name.
QString folderNameFor(const QString& printerName) {
  // "A/B: 4x6" becomes "A_B_ 4x6". The names "." and ".." are replaced because they would lead to
  // the parent folder or above it. Different printers can end up with the same folder, as "A/B"
  // and "A:B" do.
  QString name;
  for (const QChar c : printerName) {
    const bool unsafe = c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c);
    name += unsafe ? u'_' : c;
  }
  name = name.trimmed();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
    name = QStringLiteral("printer");
  }
  return name;
}

} // namespace

QList<PaperForm> VirtualPrinter::forms() const {
  const qsizetype count = std::min({capabilities.names.size(), capabilities.numbers.size(),
                                    capabilities.sizesTenthMm.size()});
  QList<PaperForm> result;
  for (qsizetype i = 0; i < count; ++i) {
    PaperForm form;
    form.name = capabilities.names.at(i);
    form.number = capabilities.numbers.at(i);
    form.sizeTenthMm = capabilities.sizesTenthMm.at(i);
    // The key list may be shorter than the forms or have gaps: with keys "w288h432|" and two
    // forms, the second form uses its own name as key.
    form.key = i < paperKeys.size() && !paperKeys.at(i).isEmpty() ? paperKeys.at(i) : form.name;
    result.append(form);
  }
  return result;
}

PrinterState VirtualPrinter::declaredState() const {
  static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
  PrinterState state;
  state.run = PrinterState::Run::Idle;
  QStringList reasons;
  // Words are read in order, ignoring case, and the last run word wins: "stopped, idle" ends as
  // Idle. "accepting" is only skipped, so it does not undo "rejecting". A word that is not known
  // here counts as a reason: "Stopped, media-jam" gives Stopped with the reason media-jam.
  for (const QString& word : stateText.toLower().split(separators, Qt::SkipEmptyParts)) {
    if (word == QLatin1String("idle")) {
      state.run = PrinterState::Run::Idle;
    } else if (word == QLatin1String("processing")) {
      state.run = PrinterState::Run::Processing;
    } else if (word == QLatin1String("stopped")) {
      state.run = PrinterState::Run::Stopped;
    } else if (word == QLatin1String("rejecting")) {
      state.acceptingJobs = false;
    } else if (word != QLatin1String("accepting")) {
      reasons.append(word);
    }
  }
  state.reasons = normalisedReasons(reasons);
  state.mediaLeft = mediaRemaining;
  return state;
}

PrinterState VirtualPrinter::state() const {
  PrinterState state = declaredState();
  // Only an exact 0 means empty, as -1 stands for an unknown count. The second test avoids listing
  // the reason twice when the State key already names it.
  if (mediaRemaining == 0 && !state.reasons.contains(QLatin1String("media-empty"))) {
    state.reasons.append(QStringLiteral("media-empty"));
  }
  return state;
}

QList<VirtualPrinter> VirtualPrinter::readAll(const ProfileFile& file, const QString& fileFolder) {
  QList<VirtualPrinter> printers;
  QSet<QString> names;
  const QDir folder(fileFolder);
  for (int i = 1; i <= kMaxPrinters; ++i) {
    const QString section = QStringLiteral("Printer%1").arg(i);
    if (!file.hasSection(section)) {
      // Gaps in the numbering are allowed: Printer3 is still found when there is no Printer2.
      continue;
    }
    VirtualPrinter printer;
    printer.section = section;
    printer.name = file.readString(section, QStringLiteral("Name"), {}).trimmed();
    if (printer.name.isEmpty()) {
      qWarning("%s: [%s] has no Name; printer ignored", qPrintable(file.path()), qPrintable(section));
      continue;
    }
    if (names.contains(printer.name)) {
      qWarning("%s: [%s] repeats the printer name %s; ignored", qPrintable(file.path()), qPrintable(section),
               qPrintable(printer.name));
      continue;
    }
    names.insert(printer.name);
    printer.driver = file.readString(section, QStringLiteral("Driver"), QStringLiteral("Ortivo Virtual Printer"));
    printer.dpi = file.readInteger(section, QStringLiteral("Dpi"), 300);
    // The resolution decides the pixel size of every page, so a value such as 0 or 1200 is
    // replaced rather than passed on.
    if (printer.dpi < kMinDpi || printer.dpi > kMaxDpi) {
      qWarning("%s: [%s] Dpi %d is outside %d..%d; 300 used", qPrintable(file.path()), qPrintable(section),
               printer.dpi, kMinDpi, kMaxDpi);
      printer.dpi = 300;
    }
    QString output = file.readString(section, QStringLiteral("Output"), {});
    // Backslashes become slashes so that a path written the Windows way still splits into folders
    // elsewhere.
    output.replace(u'\\', u'/');
    if (output.isEmpty()) {
      output = QStringLiteral("virtual-output/") + folderNameFor(printer.name);
    }
    // An absolute Output is kept as it is; a relative one is resolved against the ini file's
    // folder, not the working directory.
    printer.outputFolder = QDir::cleanPath(folder.absoluteFilePath(output));

    printer.capabilities.names = splitList(file.readString(section, QStringLiteral("PaperNames"), {}));
    // A number that does not read is left out, like a driver losing an entry: the lists
    // then disagree and the paper list reports it.
    for (const QString& item : splitList(file.readString(section, QStringLiteral("PaperNumbers"), {}))) {
      bool ok = false;
      const int number = item.toInt(&ok);
      if (ok) {
        printer.capabilities.numbers.append(number);
      } else {
        qWarning("%s: [%s] paper number \"%s\" is not a number", qPrintable(file.path()), qPrintable(section),
                 qPrintable(item));
      }
    }
    for (const QString& item : splitList(file.readString(section, QStringLiteral("PaperSizes"), {}))) {
      // Unlike a bad number, a bad size keeps its place as an invalid entry, so the sizes after it
      // stay paired with their names. VirtualPrintDocument::open() refuses a page of that size.
      printer.capabilities.sizesTenthMm.append(parseSize(item));
    }
    printer.paperKeys = splitList(file.readString(section, QStringLiteral("PaperKeys"), {}));
    printer.currentPaperKey = file.readString(section, QStringLiteral("CurrentPaper"), {});
    printer.mediaRemaining = file.readInteger(section, QStringLiteral("MediaRemaining"), -1);
    printer.stateText = file.readString(section, QStringLiteral("State"), {});
    printers.append(printer);
  }
  return printers;
}
