#include "CpusbxpmLibrary.h"

#include "MitsubishiModelNames.h"

#include <QFile>
#include <QtEndian>
#include <QtGlobal>

#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace {

// More connected printers than this is a misbehaving library, not a photo studio.
constexpr std::int32_t kMaxPrinters = 1024;

template <typename Function> Function resolve(void* handle, const char* name) {
  return reinterpret_cast<Function>(dlsym(handle, name));
}

} // namespace

QStringList CpusbxpmLibrary::defaultCandidates(const QString& programFolder) {
  const QString fileName = QString::fromLatin1(Cpusbxpm::kLibraryFileName);
  QStringList candidates;
  if (!programFolder.isEmpty()) {
    QString folder = programFolder;
    if (!folder.endsWith(u'/')) {
      folder += u'/';
    }
    candidates.append(folder + fileName);
  }
  // A bare name makes the dynamic loader search its usual paths.
  candidates.append(fileName);
  return candidates;
}

std::unique_ptr<CpusbxpmLibrary> CpusbxpmLibrary::load(const QStringList& candidates) {
  for (const QString& candidate : candidates) {
    // A path with a folder that does not exist is skipped quietly; the bare name goes to the loader.
    if (candidate.contains(u'/') && !QFile::exists(candidate)) {
      continue;
    }
    void* handle = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      continue;
    }
    const auto init = resolve<CPUXInitFunction>(handle, "CPUXInit");
    const auto search = resolve<CPUXSearchPrintersFunction>(handle, "CPUXSearchPrinters");
    const auto check = resolve<CPU9CheckPaperRemainFunction>(handle, "CPU9CheckPaperRemain");
    if (init == nullptr || search == nullptr || check == nullptr) {
      qWarning("Printer media library %s lacks one of its functions; media counts stay unknown",
               qPrintable(candidate));
      dlclose(handle);
      return nullptr;
    }
    return std::unique_ptr<CpusbxpmLibrary>(new CpusbxpmLibrary(handle, candidate, init, search, check));
  }
  return nullptr;
}

CpusbxpmLibrary::CpusbxpmLibrary(void* handle, QString path, CPUXInitFunction init, CPUXSearchPrintersFunction search,
                                 CPU9CheckPaperRemainFunction check)
    : m_handle(handle), m_path(std::move(path)), m_init(init), m_search(search), m_check(check) {}

CpusbxpmLibrary::~CpusbxpmLibrary() { dlclose(m_handle); }

int CpusbxpmLibrary::mediaRemaining(const QString& driverName) {
  // The containment test respects case, as the station always did: "Mitsubishi" drivers fail it.
  if (!driverName.contains(QLatin1String("MITSUBISHI"), Qt::CaseSensitive)) {
    return -1;
  }
  QMutexLocker locker(&m_lock);
  m_init();

  std::int32_t value = 0;
  std::int32_t count = 0;
  m_search(nullptr, 0, &value, &count);
  if (count <= 0 || count > kMaxPrinters) {
    return -1;
  }
  const std::int32_t slots = count;
  std::vector<unsigned char> records(static_cast<size_t>(slots) * Cpusbxpm::kRecordSize, 0);
  value = 0;
  const int result = m_search(records.data(), static_cast<std::uint32_t>(records.size()), &value, &count);
  if (result != 0 || count <= 0) {
    return -1;
  }
  // The library may report more records than the buffer it was given can hold.
  const std::int32_t filled = std::min(count, slots);

  const QString wanted = driverName.toUpper();
  for (std::int32_t i = 0; i < filled; ++i) {
    const unsigned char* record = records.data() + static_cast<size_t>(i) * Cpusbxpm::kRecordSize;
    const auto modelCode = qFromLittleEndian<qint16>(record + Cpusbxpm::kModelCodeOffset);
    const QString name = QStringLiteral("MITSUBISHI ") + MitsubishiModelNames(modelCode);
    if (name.toUpper() != wanted) {
      continue;
    }
    std::int16_t remaining = 0;
    if (m_check(&remaining, record) == 0) {
      return remaining;
    }
  }
  return -1;
}
