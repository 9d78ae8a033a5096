/*
 * Answers questions about CUPS queues and opens documents on them. The libcups methods ask afresh
 * on each call and keep nothing between calls: what the library allocates is freed before they
 * return, after the needed strings have been copied out. paperForms() and beginDocument() go
 * through QPrinterInfo under one mutex, and the form keys the first reports are what the second
 * passes on to select a paper. Failed lookups end in an empty, default or null result, while
 * findJob() has a separate answer for a job list that could not be fetched.
 */
#include "CupsPrinterBackend.h"

#include "CupsDeviceChoices.h"
#include "CupsPrintDocument.h"
#include "MarkerMediaCount.h"
#include "PrintJobId.h"

#include <QPrinterInfo>

#include <cups/cups.h>

#include <cmath>

namespace {

// The destinations of the default server with the user's lpoptions applied, freed on scope exit.
class Destinations {
public:
  Destinations() : m_count(cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests)) {}
  ~Destinations() { cupsFreeDests(m_count, m_dests); }
  // The list has one owner: a copy would free the same destinations a second time.
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;

  [[nodiscard]] int count() const { return m_count; }
  [[nodiscard]] cups_dest_t* dests() const { return m_dests; }
  [[nodiscard]] cups_dest_t* find(const QByteArray& name) const {
    // The null instance matches the plain queue entry, not one of its saved instances.
    return cupsGetDest(name.constData(), nullptr, m_count, m_dests);
  }
  // With a null name cupsGetDest() returns the destination marked as default, or null when none
  // is.
  [[nodiscard]] cups_dest_t* defaultDest() const { return cupsGetDest(nullptr, nullptr, m_count, m_dests); }

private:
  // Must stay declared before m_count. Members are initialised in this order, so the pointer is
  // nulled first and then filled by the cupsGetDests2() call that initialises m_count; the other
  // way round the null would overwrite the fetched list.
  cups_dest_t* m_dests = nullptr;
  int m_count = 0;
};

// Copies an attribute's strings out of the response, so the list outlives ippDelete().
// IPP_TAG_ZERO accepts the attribute under whichever value type the server sent; a missing
// attribute gives an empty list, and values that are not strings are skipped.
QStringList stringValues(ipp_t* response, const char* name) {
  QStringList values;
  ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
  for (int i = 0; attribute != nullptr && i < ippGetCount(attribute); ++i) {
    if (const char* value = ippGetString(attribute, i, nullptr)) {
      values.append(QString::fromUtf8(value));
    }
  }
  return values;
}

} // namespace

QStringList CupsPrinterBackend::printerNames() const {
  const Destinations destinations;
  QStringList names;
  for (int i = 0; i < destinations.count(); ++i) {
    const cups_dest_t& dest = destinations.dests()[i];
    // Instances (Queue/instance) are option sets of one queue, not printers of their own.
    if (dest.instance == nullptr) {
      names.append(QString::fromUtf8(dest.name));
    }
  }
  return names;
}

QString CupsPrinterBackend::defaultPrinterName() const {
  const Destinations destinations;
  const cups_dest_t* dest = destinations.defaultDest();
  return dest != nullptr ? QString::fromUtf8(dest->name) : QString();
}

bool CupsPrinterBackend::setDefaultPrinter(const QString& name) {
  const Destinations destinations;
  cups_dest_t* wanted = destinations.find(name.toUtf8());
  if (wanted == nullptr) {
    return false;
  }
  if (wanted->is_default) {
    return true;
  }
  // The flags are cleared on every entry, instances included, so that exactly one default is left
  // when the list is saved.
  for (int i = 0; i < destinations.count(); ++i) {
    destinations.dests()[i].is_default = 0;
  }
  wanted->is_default = 1;
  // The changes so far are only in the fetched copy; this call writes the whole list back, which
  // is why the untouched destinations are passed too. It returns 0 on success.
  if (cupsSetDests2(CUPS_HTTP_DEFAULT, destinations.count(), destinations.dests()) != 0) {
    qWarning("The default printer cannot be set to %s: %s", qPrintable(name), cupsLastErrorString());
    return false;
  }
  return true;
}

QString CupsPrinterBackend::driverName(const QString& printer) const {
  if (printer.isEmpty()) {
    return {};
  }
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
  if (dest == nullptr) {
    return {};
  }
  const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
  // model points into the options of dest, so the text is copied before cupsFreeDests() releases
  // them.
  const QString result = model != nullptr ? QString::fromUtf8(model) : QString();
  cupsFreeDests(1, dest);
  return result;
}

QList<PaperForm> CupsPrinterBackend::paperForms(const QString& printer) const {
  QList<QPageSize> sizes;
  {
    // Held only for the Qt queries; the sizes are copied out and converted after the lock is
    // released.
    QMutexLocker locker(&m_qtLock);
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull()) {
      return {};
    }
    sizes = info.supportedPageSizes();
  }
  QList<int> windowsIds;
  for (const QPageSize& size : sizes) {
    windowsIds.append(size.windowsId());
  }
  // Holds one number per id in the same order, which lets the loop below read both lists with one
  // index.
  const QList<int> numbers = CupsDeviceChoices::paperNumbers(windowsIds);
  QList<PaperForm> forms;
  for (qsizetype i = 0; i < sizes.size(); ++i) {
    const QSizeF millimetres = sizes.at(i).size(QPageSize::Millimeter);
    PaperForm form;
    form.name = sizes.at(i).name();
    form.number = numbers.at(i);
    // Rounded, not truncated: a width of 101.6 mm has to become 1016 even if the product falls
    // just below it.
    form.sizeTenthMm = QSize(static_cast<int>(std::lround(millimetres.width() * 10)),
                             static_cast<int>(std::lround(millimetres.height() * 10)));
    // CupsPrintDocument::open() finds the paper by comparing this key with its paperKey; the
    // number plays no part there.
    form.key = sizes.at(i).key();
    forms.append(form);
  }
  return forms;
}

int CupsPrinterBackend::printResolution(const QString& printer) const {
  const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
  // The choice the document makes when it opens (CupsPrintDocument::open).
  return info.isNull() ? 0 : CupsDeviceChoices::chooseResolution(info.supportedResolutions());
}

// Costs a full request to the server; a caller that also needs the run state or the reasons gets
// them all from one printerState() call.
int CupsPrinterBackend::mediaRemaining(const QString& printer) const { return printerState(printer).mediaLeft; }

PrinterState CupsPrinterBackend::printerState(const QString& printer) const {
  // Each early return below hands back this object as constructed, so its default values stand for
  // a state that could not be learned.
  PrinterState state;
  if (printer.isEmpty()) {
    return state;
  }
  char uri[HTTP_MAX_URI];
  // Assembled by libcups so that characters of the queue name with a meaning in a URI are
  // percent-encoded. A result too long for the buffer is reported as an error and ends the lookup.
  if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                       printer.toUtf8().constData()) != HTTP_URI_STATUS_OK) {
    return state;
  }
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const wanted[] = {"marker-message", "printer-state", "printer-state-reasons",
                                       "printer-is-accepting-jobs"};
  // The 4 is the number of entries in wanted and has to change with it.
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"); // frees the request
  if (response == nullptr) {
    return state;
  }
  // IPP success codes are the lowest values, up to this one. An error answer, such as for an
  // unknown queue, skips the block but still reaches ippDelete().
  if (ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
    const QStringList reasons = normalisedReasons(stringValues(response, "printer-state-reasons"));
    if (ipp_attribute_t* run = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
      switch (ippGetInteger(run, 0)) {
      case IPP_PSTATE_IDLE: state.run = PrinterState::Run::Idle; break;
      case IPP_PSTATE_PROCESSING: state.run = PrinterState::Run::Processing; break;
      case IPP_PSTATE_STOPPED: state.run = PrinterState::Run::Stopped; break;
      // A missing or unlisted printer-state leaves the run state at its initial value.
      default: break;
      }
    }
    if (ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
      state.acceptingJobs = ippGetBoolean(accepting, 0) != 0;
    }
    state.reasons = reasons;
    state.mediaLeft = mediaCountFromMarkers(stringValues(response, "marker-message"), reasons);
  }
  ippDelete(response);
  return state;
}

SpoolerJobLookup CupsPrinterBackend::findJob(const QString& printer, const QString& jobId) const {
  if (printer.isEmpty() || jobId.isEmpty()) {
    return SpoolerJobLookup::NotFound;
  }
  // finish() submits to the part before the slash, so the job is looked up there as well:
  // "Photo/glossy" is searched as "Photo".
  const QByteArray queue = printer.section(u'/', 0, 0).toUtf8();
  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of all users, not just those of the current one.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 0, CUPS_WHICHJOBS_ALL);
  if (count < 0) {
    // A queue the server no longer has holds no job; any other failure leaves it unknown.
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
      return SpoolerJobLookup::NotFound;
    }
    qWarning("The jobs of %s cannot be listed: %s", queue.constData(), cupsLastErrorString());
    return SpoolerJobLookup::Unreachable;
  }
  SpoolerJobLookup result = SpoolerJobLookup::NotFound;
  // Stops at the first match. A cancelled job does not end the search, so a later completed job
  // with the same id still gives Found.
  for (int i = 0; i < count && result == SpoolerJobLookup::NotFound; ++i) {
    const cups_job_t& job = jobs[i];
    // A cancelled or aborted job put nothing on paper (or not all of it): it is printed again.
    const bool onPaperOrOnItsWay = job.state != IPP_JSTATE_CANCELED && job.state != IPP_JSTATE_ABORTED;
    if (onPaperOrOnItsWay && job.title != nullptr && TitleNamesJob(QString::fromUtf8(job.title), jobId)) {
      result = SpoolerJobLookup::Found;
    }
  }
  cupsFreeJobs(count, jobs);
  return result;
}

std::unique_ptr<IPrintDocument> CupsPrinterBackend::beginDocument(const QString& printer, const QString& documentName,
                                                                  int copies, const QString& paperKey) {
  // Opening asks Qt's CUPS support about the queue, as paperForms() does on the UI thread.
  QMutexLocker locker(&m_qtLock);
  const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
  if (info.isNull()) {
    return nullptr;
  }
  // The lock covers opening only; it is released on return, and the caller paints and finishes the
  // document without it.
  return CupsPrintDocument::open(info, documentName, copies, paperKey);
}
