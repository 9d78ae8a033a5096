/*
 * Answers questions about the printers of an ini file and opens documents on them. Lookups go
 * through snapshot(), which parses the file again only when its identity on disk has changed, and
 * find() then picks a printer by exact name. Changes to the default printer or the media count are
 * written to the file and not to the cache; the next lookup notices the changed file.
 * beginDocument() chooses the paper and gives the document a callback that takes the used prints
 * off the count once the job is recorded.
 */
#include "VirtualPrinterBackend.h"

#include "PrintJobId.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"
#include "VirtualPrintDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace {
const QString kSettings = QStringLiteral("Settings");
const QString kDefault = QStringLiteral("Default");
const QString kMediaRemaining = QStringLiteral("MediaRemaining");
} // namespace

VirtualPrinterBackend::VirtualPrinterBackend(QString iniPath) : m_iniPath(std::move(iniPath)) {}

QString VirtualPrinterBackend::defaultIniPath() { return ProgramFolder() + QStringLiteral("virtual-printers.ini"); }

VirtualPrinterBackend::Snapshot VirtualPrinterBackend::snapshot() const {
  // Stands for a file that stat() cannot reach. m_fileIdentity starts out empty, so the first call
  // loads in any case, and a missing file is then not loaded again on each query.
  QByteArray identity("missing");
  struct stat status {};
  // The identity is taken before the file is read. If the file changes in between, the stored
  // identity is the older one and the next call reads again; the other order could miss that edit.
  // Inode and nanoseconds tell apart two edits of equal size within one second.
  if (::stat(QFile::encodeName(m_iniPath).constData(), &status) == 0) {
    identity = QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino)) + ':' +
               QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.' +
               QByteArray::number(qint64(status.st_mtim.tv_nsec)) + ':' + QByteArray::number(qint64(status.st_size));
  }
  // The lock covers the comparison, the reload and the copy returned, so callers can walk their
  // snapshot without holding it.
  QMutexLocker locker(&m_lock);
  if (identity != m_fileIdentity) {
    const ProfileFile file = ProfileFile::load(m_iniPath);
    m_cached.printers = VirtualPrinter::readAll(file, QFileInfo(m_iniPath).absolutePath());
    m_cached.defaultName = file.readString(kSettings, kDefault, {});
    m_fileIdentity = identity;
  }
  return m_cached;
}

// Returns a copy, which stays valid when another call reloads the cache. At most one printer can
// match, because readAll() drops repeated names.
std::optional<VirtualPrinter> VirtualPrinterBackend::find(const QString& printer) const {
  for (const VirtualPrinter& candidate : readPrinters()) {
    if (candidate.name == printer) {
      return candidate;
    }
  }
  return std::nullopt;
}

QStringList VirtualPrinterBackend::printerNames() const {
  QStringList names;
  for (const VirtualPrinter& printer : readPrinters()) {
    names.append(printer.name);
  }
  return names;
}

QString VirtualPrinterBackend::defaultPrinterName() const {
  // The list and the default name come from one snapshot, so an edit made meanwhile cannot mix two
  // versions of the file. A default that names no listed printer gives an empty name.
  const Snapshot current = snapshot();
  for (const VirtualPrinter& printer : current.printers) {
    if (printer.name == current.defaultName) {
      return current.defaultName;
    }
  }
  return {};
}

bool VirtualPrinterBackend::setDefaultPrinter(const QString& name) {
  if (!find(name)) {
    return false;
  }
  return ProfileFile::update(m_iniPath, [&](ProfileFile& file) { file.writeString(kSettings, kDefault, name); });
}

bool VirtualPrinterBackend::clearDefaultPrinter() {
  // This looks at the recorded name itself, not at defaultPrinterName(), so a default naming an
  // unlisted printer is cleared too. With nothing recorded, the file is left untouched.
  if (snapshot().defaultName.isEmpty()) {
    return true;
  }
  return ProfileFile::update(m_iniPath, [](ProfileFile& file) { file.writeString(kSettings, kDefault, {}); });
}

QString VirtualPrinterBackend::driverName(const QString& printer) const {
  const auto found = find(printer);
  return found ? found->driver : QString();
}

QList<PaperForm> VirtualPrinterBackend::paperForms(const QString& printer) const {
  const auto found = find(printer);
  return found ? found->forms() : QList<PaperForm>();
}

PaperCapabilities VirtualPrinterBackend::paperCapabilities(const QString& printer) const {
  const auto found = find(printer);
  return found ? found->capabilities : PaperCapabilities();
}

int VirtualPrinterBackend::mediaRemaining(const QString& printer) const {
  const auto found = find(printer);
  return found ? found->mediaRemaining : -1;
}

int VirtualPrinterBackend::printResolution(const QString& printer) const {
  const auto found = find(printer);
  // 0 can only mean an unknown printer, since readAll() keeps the resolution within 50 to 600.
  return found ? found->dpi : 0;
}

PrinterState VirtualPrinterBackend::printerState(const QString& printer) const {
  const auto found = find(printer);
  return found ? found->state() : PrinterState();
}

// Static, so that a document's callback can run without the backend object.
void VirtualPrinterBackend::useMedia(const QString& iniPath, const QString& section, int prints) {
  ProfileFile::update(iniPath, [&](ProfileFile& file) {
    // The count is read inside the update, not from the cache, so two documents finishing together
    // both get subtracted. With 3 left and 5 printed it stops at 0, because a negative value would
    // read as unknown; an unknown count is left alone.
    const int left = file.readInteger(section, kMediaRemaining, -1);
    if (left >= 0) {
      file.writeInteger(section, kMediaRemaining, std::max(0, left - prints));
    }
  });
}

SpoolerJobLookup VirtualPrinterBackend::findJob(const QString& printer, const QString& jobId) const {
  const auto found = find(printer);
  if (!found || jobId.isEmpty()) {
    return SpoolerJobLookup::NotFound;
  }
  QFile jobs(QDir(found->outputFolder).filePath(QString::fromLatin1(VirtualPrintDocument::kJobsFileName)));
  if (!jobs.exists()) {
    return SpoolerJobLookup::NotFound; // nothing was ever printed there
  }
  // A jobs file that exists but cannot be read, or a folder of that name, leaves the question
  // open, so the answer differs from NotFound.
  if (!QFileInfo(jobs.fileName()).isFile() || !jobs.open(QIODevice::ReadOnly)) {
    qWarning("Virtual printer %s: %s cannot be read", qPrintable(printer), qPrintable(jobs.fileName()));
    return SpoolerJobLookup::Unreachable;
  }
  while (!jobs.atEnd()) {
    // A damaged line parses to an empty object, whose printer name is empty and matches no
    // printer, so the search just moves on.
    const QJsonObject line = QJsonDocument::fromJson(jobs.readLine()).object();
    // Several printers may share one output folder.
    if (line.value(QStringLiteral("printer")).toString() == found->name &&
        TitleNamesJob(line.value(QStringLiteral("document")).toString(), jobId)) {
      return SpoolerJobLookup::Found;
    }
  }
  return SpoolerJobLookup::NotFound;
}

std::unique_ptr<IPrintDocument> VirtualPrinterBackend::beginDocument(const QString& printer,
                                                                     const QString& documentName, int copies,
                                                                     const QString& paperKey) {
  const auto found = find(printer);
  if (!found) {
    return nullptr;
  }
  // declaredState() leaves out the media-empty that state() derives from a count of 0, so a count
  // that has run down does not by itself refuse the document.
  if (const PrinterProblem problem = blockingProblem(found->declaredState()); problem != PrinterProblem::None) {
    qWarning("Virtual printer %s refuses the document: %s", qPrintable(printer), qPrintable(problemWord(problem)));
    return nullptr;
  }
  const QList<PaperForm> forms = found->forms();
  // The pointer leads into forms, which must stay unchanged until the chosen form is copied into
  // the setup.
  const auto withKey = [&forms](const QString& key) -> const PaperForm* {
    for (const PaperForm& candidate : forms) {
      if (candidate.key == key) {
        return &candidate;
      }
    }
    return nullptr;
  };
  const PaperForm* form = nullptr;
  // A requested key must match exactly, and there is no fallback to other paper. Only without a
  // request does the printer's current paper apply, and then its first form.
  if (!paperKey.isEmpty()) {
    form = withKey(paperKey);
  } else {
    form = withKey(found->currentPaperKey);
    if (form == nullptr && !forms.isEmpty()) {
      form = &forms.first();
    }
  }
  if (form == nullptr) {
    qWarning("Virtual printer %s has no paper %s", qPrintable(printer), qPrintable(paperKey));
    return nullptr;
  }

  VirtualPrintDocument::Setup setup;
  setup.printerName = found->name;
  setup.outputFolder = found->outputFolder;
  setup.documentName = documentName;
  setup.copies = copies;
  setup.form = *form;
  setup.dpi = found->dpi;
  // The same lower limit as in the VirtualPrintDocument constructor, so the count agrees with the
  // copies recorded: 2 pages in 3 copies use 6 prints, and 0 copies count as 1.
  const int copiesPerPage = std::max(1, copies);
  // The path and section are captured by value instead of this, so the document may outlive the
  // backend.
  setup.onFinished = [iniPath = m_iniPath, section = found->section, copiesPerPage](int pages) {
    useMedia(iniPath, section, pages * copiesPerPage);
  };
  return VirtualPrintDocument::open(std::move(setup));
}
