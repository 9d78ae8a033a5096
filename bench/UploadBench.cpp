/*
 * Measures the two halves of an upload against common tools: shrinking one large photo against
 * vipsthumbnail, then sending 20 files over FTP to a local service simulator against curl. The
 * compress step runs first, and the transfer follows only when it succeeded. Both keep the best
 * time of several rounds, since the fastest round is the one least disturbed by other load.
 * Missing input gives 2, a step that failed gives 1.
 */
#include "BenchCommands.h"

#include "ColorTemplateList.h"
#include "ServiceDefaults.h"
#include "TTransThread.h"
#include "UploadCompress.h"
#include "UploadTask.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

#ifndef ORTIVO_SERVICE_SIM
#error "ORTIVO_SERVICE_SIM must name tools/service-sim/service_sim.py"
#endif

namespace {

constexpr int kUploadPhotos = 20;

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Milliseconds of one run of a program; -1 when it failed.
double timeProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer timer;
  timer.start();
  process.start(program, arguments);
  // A program that never started, ran past ten minutes, crashed or returned a non-zero code counts
  // as failed. Callers test for a negative time. The measured span includes starting the process.
  if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    std::fprintf(stderr, "upload: %s failed\n", qPrintable(program));
    return -1;
  }
  return double(timer.nsecsElapsed()) / 1e6;
}

// (a) the compress step of one 24-megapixel photo against vipsthumbnail on the same photo.
int compressBench(const QDir& images, int rounds) {
  QString photo;
  for (const QString& name : images.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
    const QSize size = QImageReader(images.filePath(name)).size();
    // The size is widened to 64 bits before multiplying, as 50000 x 50000 would overflow an int. A
    // 6000x4000 photo has 24,000,000 pixels and passes; 5472x3648 has 19,961,856 and does not. An
    // unreadable picture gives -1 x -1, which is 1, and is skipped.
    if (qint64{size.width()} * size.height() >= 23'000'000) {
      photo = images.filePath(name);
      break;
    }
  }
  if (photo.isEmpty()) {
    std::fputs("upload: no 24-megapixel photo in the folder\n", stderr);
    return 2;
  }
  TColorTemplate colour;
  colour.RGBLevels = {10, 1.2f, 245, 0, 255};
  colour.Contrast = 20;
  colour.Gamma = 1.1f;
  // Leaves exactly one template in the list, which is what ColorIndex 0 in the task below refers
  // to.
  ColorTemplates().replaceAll({colour});
  UploadTask task;
  task.FileName = QFileInfo(photo).fileName();
  // Half of a 6000x4000 photo is 3000x2000, the same size vipsthumbnail reaches when it fits that
  // photo into its 3000x3000 box.
  task.Scale = 50;
  task.Compress = 1;
  task.Process = 1;
  task.ColorIndex = 0;
  task.Frame = images.filePath(QStringLiteral("frame.png"));
  QTemporaryDir out;
  // Both minima start at the largest double so that the first round replaces them; this needs at
  // least one round, which runUploadBench ensures.
  double station = std::numeric_limits<double>::max();
  double vips = std::numeric_limits<double>::max();
  qsizetype bytes = 0;
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    const QByteArray stored = readAll(photo); // the transfer reads the file whole as well
    const auto compressed = CompressForUpload(stored, task);
    if (!compressed) {
      std::fprintf(stderr, "upload: %s\n", qPrintable(compressed.error()));
      return 1;
    }
    station = std::min(station, double(timer.nsecsElapsed()) / 1e6);
    bytes = compressed->size();
    // The %s is vipsthumbnail's own placeholder for the input's base name and must reach it
    // unfilled. Each round writes the same output file again.
    const double peer = timeProgram(QStringLiteral("vipsthumbnail"),
                                    {QStringLiteral("--size"), QStringLiteral("3000x3000"), QStringLiteral("-o"),
                                     out.filePath(QStringLiteral("%s_v.jpg")), photo});
    if (peer < 0) {
      return 1;
    }
    vips = std::min(vips, peer);
  }
  ColorTemplates().clear();
  std::printf("compress: %s (frame %s, prepared once per frame; colour template; 50 %%) best %.1f ms -> %lld bytes; vipsthumbnail --size 3000x3000 "
              "%.1f ms; ratio %.2f (target <= 1.00)\n",
              qPrintable(QFileInfo(photo).fileName()), QFileInfo::exists(task.Frame) ? "yes" : "no", station,
              static_cast<long long>(bytes), vips, station / vips);
  return 0;
}

// Runs the service simulator as a child process for as long as the object lives. start must have
// returned true before the port is used.
struct Simulator {
  QProcess process;
  int ftpPort = 0;
  QString ftpRoot;

  bool start(const QString& stateDir) {
    process.setStandardErrorFile(QDir(stateDir).filePath(QStringLiteral("service-sim.log")));
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ORTIVO_SERVICE_SIM), QStringLiteral("--state"), stateDir});
    // The simulator reports its ports as one JSON line on standard output, so the first output
    // also means it is ready. Each of the two waits may take up to 30 seconds.
    if (!process.waitForStarted(30000) || !process.waitForReadyRead(30000)) {
      return false;
    }
    const QJsonObject ports = QJsonDocument::fromJson(process.readLine()).object();
    ftpPort = ports.value(QStringLiteral("ftp")).toInt();
    ftpRoot = ports.value(QStringLiteral("ftp_root")).toString();
    // Output that is not JSON, or has no ftp entry, leaves the port at 0 and counts as a failed
    // start.
    return ftpPort > 0;
  }
  ~Simulator() {
    // Asks the simulator to end, and kills it if it is still running after five seconds.
    process.terminate();
    if (!process.waitForFinished(5000)) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
};

// (b) 20 photos uploaded as stored by the transfer queue against one curl -T run.
int transferBench(const QDir& images, int rounds) {
  QStringList photos;
  for (const QString& name : images.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
    photos.append(images.filePath(name));
  }
  if (photos.isEmpty()) {
    std::fputs("upload: no photos\n", stderr);
    return 2;
  }
  // Declared before the simulator, so that on every return the simulator stops first and its state
  // directory is removed after it.
  QTemporaryDir state;
  Simulator sim;
  if (!sim.start(state.path())) {
    std::fputs("upload: the service simulator did not start\n", stderr);
    return 1;
  }
  QStringList files;
  qint64 totalBytes = 0;
  for (int i = 0; i < kUploadPhotos; ++i) {
    const QString copy = state.filePath(QStringLiteral("photo-%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    // Fewer photos than uploads are used in turn: with 3 photos, copy 3 is photo 0 again. The
    // numbered names keep the copies apart on the server.
    QFile::copy(photos.at(i % photos.size()), copy);
    files.append(copy);
    totalBytes += QFileInfo(copy).size();
  }
  // The curl side reads its credentials from a file, never from its command line.
  const QString config = state.filePath(QStringLiteral("curl.conf"));
  {
    QFile out(config);
    out.open(QIODevice::WriteOnly);
    out.write("user = \"" + QString(ServiceDefaults::FtpUser).toUtf8() + ':' + QString(ServiceDefaults::FtpPassword).toUtf8() + "\"\n");
  }
  double station = std::numeric_limits<double>::max();
  double peer = std::numeric_limits<double>::max();
  for (int round = 0; round < rounds; ++round) {
    TTransThread::Dependencies deps;
    deps.server = {QStringLiteral("127.0.0.1"), sim.ftpPort, QString(ServiceDefaults::FtpUser), QString(ServiceDefaults::FtpPassword)};
    deps.isOffline = [] { return false; };
    // The pause before each task paces the queue by design (20 x 100 ms); it is left out of
    // the transfer's throughput and reported beside it.
    deps.beforeTask = std::chrono::milliseconds(0);
    // A fresh queue for each round, filled before the clock starts, so only the transfers are
    // timed.
    TTransThread queue(deps);
    for (const QString& file : files) {
      UploadTask task;
      task.LocalFile = file;
      task.FileName = QFileInfo(file).fileName();
      task.DestPath = QStringLiteral("/uploads/bench%1").arg(round);
      // The same place without the leading slash: uploads/bench0/photo-00.jpg in round 0. Each
      // round has its own folder, so no upload meets a file of an earlier round.
      task.DestFile = task.DestPath.mid(1) + u'/' + task.FileName;
      queue.AddTransTask(task, false);
    }
    QElapsedTimer timer;
    timer.start();
    while (queue.processNext()) {
    }
    station = std::min(station, double(timer.nsecsElapsed()) / 1e6);
    // processNext returning false ends the loop but does not prove that everything was sent; tasks
    // left over would make the time look too good.
    if (queue.Count() != 0) {
      std::fputs("upload: the transfer queue did not empty\n", stderr);
      return 1;
    }
    // The braces make curl send all files in one run, and the trailing slash of the address lets
    // each keep its local name. The list is split at commas, so the paths must hold none.
    const double curl = timeProgram(
        QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-K"), config, QStringLiteral("--ftp-create-dirs"),
                                 QStringLiteral("-T"), u'{' + files.join(u',') + u'}',
                                 QStringLiteral("ftp://127.0.0.1:%1/uploads/curl%2/").arg(sim.ftpPort).arg(round)});
    if (curl < 0) {
      return 1;
    }
    peer = std::min(peer, curl);
  }
  const double megabytes = double(totalBytes) / 1e6;
  // Both sides send the same bytes, so the throughput ratio is the inverse of the time ratio: curl
  // at 800 ms against the station at 1000 ms gives 0.80.
  std::printf("transfer: %d photos, %.1f MB as stored: station %.1f ms (%.1f MB/s; the queue's pauses add %d ms), "
              "curl -T %.1f ms (%.1f MB/s); throughput ratio %.2f (target >= 0.80)\n",
              kUploadPhotos, megabytes, station, megabytes / station * 1000.0, kUploadPhotos * 100, peer,
              megabytes / peer * 1000.0, peer / station);
  return 0;
}

} // namespace

int runUploadBench(const QStringList& arguments) {
  if (arguments.isEmpty()) {
    std::fputs("upload: IMAGE_DIR missing\n", stderr);
    return 2;
  }
  const QDir images(arguments.first());
  int rounds = 3;
  // The option is recognised only directly after the folder. Text that is no number converts to 0
  // and is raised to one round.
  if (arguments.size() >= 3 && arguments[1] == QLatin1String("--rounds")) {
    rounds = std::max(1, arguments[2].toInt());
  }
  const int compressed = compressBench(images, rounds);
  if (compressed != 0) {
    return compressed;
  }
  return transferBench(images, rounds);
}
