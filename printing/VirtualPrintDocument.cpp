/*
 * Paints the pages of one print job in memory, saves each as a PNG and records the job once all of
 * them are on disk. open() checks the page size and folder, and the constructor starts page one,
 * so a painter is ready at once. newPage() saves the current page and starts the next; finish()
 * saves the last one, appends the job lines and then reports the page count. A failed save is
 * remembered until finish(), and the destructor deletes the images of a job that was not
 * submitted.
 */
#include "VirtualPrintDocument.h"

#include "RoundHalfEven.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

#include <atomic>

namespace {

// Pages above this many pixels are refused rather than risking the memory of the station.
constexpr qint64 kMaxPagePixels = 80'000'000;

// Documents of several threads append to one jobs file.
QMutex& jobsFileLock() {
  static QMutex lock;
  return lock;
}

// The counter is shared by the whole process, so two documents opened in the same millisecond,
// even on different threads, still get different ids and image names.
QString newJobId() {
  static std::atomic<int> sequence{0};
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + u'-' +
         QString::number(++sequence);
}

// An inch is 254 tenths of a millimetre: 1016 at 300 dpi gives 1016 * 300 / 254 = 1200 pixels.
int tenthMmToPixels(int tenthMm, int dpi) { return static_cast<int>(roundHalfEven(tenthMm * dpi / 254.0)); }

} // namespace

std::unique_ptr<VirtualPrintDocument> VirtualPrintDocument::open(Setup setup) {
  const QSize pageSize(tenthMmToPixels(setup.form.sizeTenthMm.width(), setup.dpi),
                       tenthMmToPixels(setup.form.sizeTenthMm.height(), setup.dpi));
  // The area is computed in 64 bits because the product of two int sides could overflow before the
  // comparison. A sheet of 1200 x 1800 pixels has 2,160,000 and passes; a form whose size is
  // invalid (-1 x -1) fails the first tests.
  if (pageSize.width() <= 0 || pageSize.height() <= 0 ||
      qint64(pageSize.width()) * pageSize.height() > kMaxPagePixels) {
    qWarning("Virtual printer %s: paper %s of %dx%d (0.1 mm) cannot be printed", qPrintable(setup.printerName),
             qPrintable(setup.form.name), setup.form.sizeTenthMm.width(), setup.form.sizeTenthMm.height());
    return nullptr;
  }
  if (!QDir().mkpath(setup.outputFolder)) {
    qWarning("Virtual printer %s: output folder %s cannot be created", qPrintable(setup.printerName),
             qPrintable(setup.outputFolder));
    return nullptr;
  }
  return std::unique_ptr<VirtualPrintDocument>(new VirtualPrintDocument(std::move(setup), pageSize));
}

VirtualPrintDocument::VirtualPrintDocument(Setup setup, QSize pageSize)
    : m_setup(std::move(setup)), m_pageSize(pageSize), m_jobId(newJobId()) {
  m_setup.copies = std::max(1, m_setup.copies);
  startPage();
}

VirtualPrintDocument::~VirtualPrintDocument() {
  if (m_painter) {
    m_painter->end();
  }
  if (!m_submitted) {
    const QDir folder(m_setup.outputFolder);
    for (const QString& image : std::as_const(m_pageImages)) {
      QFile::remove(folder.filePath(image));
    }
  }
}

// Each page has its own painter, and newPage() destroys the previous one, so callers must fetch
// the pointer again after every page.
QPainter* VirtualPrintDocument::painter() { return m_finished ? nullptr : m_painter.get(); }

void VirtualPrintDocument::startPage() {
  ++m_pageNumber;
  m_page = QImage(m_pageSize, QImage::Format_RGB32);
  m_page.fill(Qt::white);
  // 300 dpi becomes 300 / 0.0254, rounded to 11811 dots per metre. It is set before the painter is
  // created, so that text sized in points is scaled for this resolution.
  const int dotsPerMeter = static_cast<int>(roundHalfEven(m_setup.dpi / 0.0254));
  m_page.setDotsPerMeterX(dotsPerMeter);
  m_page.setDotsPerMeterY(dotsPerMeter);
  m_painter = std::make_unique<QPainter>(&m_page);
}

bool VirtualPrintDocument::writePage() {
  // Painting must end before the image is saved, and before startPage() replaces the image the
  // painter draws on.
  m_painter->end();
  m_painter.reset();

  const QString imageName = QStringLiteral("%1-p%2.png").arg(m_jobId).arg(m_pageNumber);
  const QDir folder(m_setup.outputFolder);
  if (!m_page.save(folder.filePath(imageName), "PNG")) {
    qWarning("Virtual printer %s: page %s cannot be written", qPrintable(m_setup.printerName),
             qPrintable(folder.filePath(imageName)));
    // This is never reset: later pages may still be written, but finish() will fail.
    m_failed = true;
    return false;
  }
  m_pageImages.append(imageName);
  return true;
}

bool VirtualPrintDocument::appendJobLines() {
  QByteArray bytes;
  // A document with a lost page does not get here, so index + 1 agrees with the page number in the
  // image name.
  for (qsizetype page = 0; page < m_pageImages.size(); ++page) {
    const QJsonObject line{
        {QStringLiteral("document"), m_setup.documentName},
        {QStringLiteral("page"), static_cast<int>(page) + 1},
        {QStringLiteral("copies"), m_setup.copies},
        {QStringLiteral("image"), m_pageImages.at(page)},
        {QStringLiteral("printer"), m_setup.printerName},
        {QStringLiteral("paper"), m_setup.form.key},
        {QStringLiteral("dpi"), m_setup.dpi},
        {QStringLiteral("width"), m_pageSize.width()},
        {QStringLiteral("height"), m_pageSize.height()},
    };
    bytes += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
  }
  // The lines of all pages go out in one write under the lock, so documents of this process do not
  // mix their lines. The flush brings buffered write errors to light before success is reported.
  QMutexLocker locker(&jobsFileLock());
  QFile jobs(QDir(m_setup.outputFolder).filePath(QString::fromLatin1(kJobsFileName)));
  if (!jobs.open(QIODevice::WriteOnly | QIODevice::Append) || jobs.write(bytes) != bytes.size() || !jobs.flush()) {
    qWarning("Virtual printer %s: %s cannot be written", qPrintable(m_setup.printerName),
             qPrintable(jobs.fileName()));
    return false;
  }
  return true;
}

bool VirtualPrintDocument::newPage() {
  if (m_finished) {
    return false;
  }
  const bool written = writePage();
  // A new page is started even after a failed save, so painter() stays usable until finish().
  startPage();
  return written;
}

bool VirtualPrintDocument::finish() {
  if (m_finished) {
    return false;
  }
  // Set before anything can fail, so a second finish() or a late newPage() is refused whatever the
  // outcome.
  m_finished = true;
  writePage();
  // A page lost on the way fails the whole document, as a spooler error would; it is then
  // abandoned like a document never finished.
  if (m_failed || !appendJobLines()) {
    return false;
  }
  m_submitted = true;
  if (!m_pageImages.isEmpty() && m_setup.onFinished) {
    m_setup.onFinished(static_cast<int>(m_pageImages.size()));
  }
  return true;
}
