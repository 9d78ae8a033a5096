// ortivo-bench import: the import of one batch of photos, timed.
//
//   ortivo-bench import SOURCE_FOLDER [--out FOLDER] [--cell WxH] [--parallel N]
//
// Imports every picture of SOURCE_FOLDER (scan mode, sorted by name) into a fresh photo
// store under --out (default: a temporary folder), exactly as the station's import worker
// does, without the pause between photos: copy into the store, thumbnail for the cell,
// upload row in the local record database. Prints one line per photo and a summary line
// "import: N photos in T ms, P ms per photo" that bench/import-vs-peers.sh reads.

#include "BenchCommands.h"

#include "import/ImportBatchRun.h"
#include "MessageTarget.h"
#include "PhotoRecord.h"
#include "ProgramFolder.h"
#include "UserInfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

class TimingTarget final : public MessageTarget {
public:
  explicit TimingTarget(const QElapsedTimer& clock) : m_clock(clock) {}
  void send(WindowMessage message, qint64 wParam, const MessagePayload& payload) override {
    if (message != WindowMessage::WM_PHOTO_IMPORTED) {
      return;
    }
    if (const PhotoRecord* record = payload.record<PhotoRecord>()) {
      const qint64 now = m_clock.elapsed();
      std::printf("%4lld  %8lld ms  +%5lld ms  %s\n", static_cast<long long>(wParam), static_cast<long long>(now),
                  static_cast<long long>(now - m_last), qPrintable(QFileInfo(record->SourceName).fileName()));
      m_last = now;
    }
  }

private:
  const QElapsedTimer& m_clock;
  qint64 m_last = 0;
};

std::optional<QSize> parseSize(const QString& text) {
  const QStringList parts = text.split(u'x');
  bool okW = false;
  bool okH = false;
  if (parts.size() != 2) {
    return std::nullopt;
  }
  const QSize size(parts[0].toInt(&okW), parts[1].toInt(&okH));
  return okW && okH && !size.isEmpty() ? std::optional<QSize>(size) : std::nullopt;
}

int usage() {
  std::fprintf(stderr, "usage: ortivo-bench import SOURCE_FOLDER [--out FOLDER] [--cell WxH] [--parallel N]\n");
  return 2;
}

} // namespace

int runImportBench(const QStringList& arguments) {
  QString source;
  QString out;
  QSize cell(320, 240);
  int parallel = 2;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == QStringLiteral("--out") && hasValue) {
      out = arguments[++i];
    } else if (argument == QStringLiteral("--cell") && hasValue) {
      const auto size = parseSize(arguments[++i]);
      if (!size) {
        return usage();
      }
      cell = *size;
    } else if (argument == QStringLiteral("--parallel") && hasValue) {
      parallel = arguments[++i].toInt();
    } else if (source.isEmpty()) {
      source = argument;
    } else {
      return usage();
    }
  }
  if (source.isEmpty() || !QFileInfo(source).isDir() || parallel < 1) {
    return usage();
  }
  QTemporaryDir temporary;
  if (out.isEmpty()) {
    out = temporary.path();
  }
  QDir(out).removeRecursively();
  QDir().mkpath(out);
  SetProgramFolder(QDir(out).absolutePath() + u'/');
  EditUserInfo([](TUserInfo& user) {
    user.FileID = 1;
    user.FolderId = 1;
    user.mid = QStringLiteral("bench");
  });

  ImportBatchSettings settings;
  settings.mode = ImportBatchSettings::Mode::Scan;
  settings.paths = {QDir(source).absolutePath()};
  settings.batchFolder = QStringLiteral("ABCD00000000001");
  settings.storeFolder = ProgramFolder() + QStringLiteral("Photo/");
  settings.namePrefix = QStringLiteral("ABCD");
  settings.cellSize = cell;
  settings.dataFolder = ProgramFolder() + QStringLiteral("data");
  settings.mid = QStringLiteral("bench");
  settings.pacingMs = 0;
  settings.parallelism = parallel;
  int failures = 0;
  settings.log = [&failures](const QString& action, const QString& nodes, bool) {
    ++failures;
    std::fprintf(stderr, "%s %s\n", qPrintable(action), qPrintable(nodes));
  };

  QElapsedTimer clock;
  clock.start();
  TimingTarget target(clock);
  ImportBatchRun batch(settings, target);
  while (batch.step()) {
  }
  const qint64 total = clock.elapsed();
  const int photos = batch.importedCount();
  std::printf("import: %d photos in %lld ms, %.1f ms per photo (cell %dx%d, %d in parallel, %d failed)\n", photos,
              static_cast<long long>(total), photos > 0 ? double(total) / photos : 0.0, cell.width(), cell.height(),
              parallel, failures);
  return photos > 0 && failures == 0 ? 0 : 1;
}
