/*
 * Finds and ends real child processes through StationProcess, and raises a real SIGTERM in the
 * test process for TerminationSignal. The children are copies of system programs under one file
 * name, so a station has to be told apart by its full path. Timing matters: the tests wait for a
 * process or signal to arrive before they judge the result.
 */
#include "StationProcess.h"
#include "TerminationSignal.h"
#include "WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// A copy of a system program under the station's name in its own folder.
QString stationCopy(const QTemporaryDir& dir, const QString& folder, const QString& program) {
  const QString target = dir.filePath(folder + QStringLiteral("/Ortivo"));
  QDir().mkpath(dir.filePath(folder));
  EXPECT_TRUE(QFile::copy(program, target));
  QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return target;
}

TEST(StationProcessTest, OnlyTheProgramFoldersStationIsEndedAndAnotherOfThatNameRunsOn) {
  QTemporaryDir dir;
  QProcess station;
  QProcess other;
  station.start(stationCopy(dir, QStringLiteral("prog"), QStringLiteral("/bin/sleep")), {QStringLiteral("60")});
  other.start(stationCopy(dir, QStringLiteral("elsewhere"), QStringLiteral("/bin/sleep")), {QStringLiteral("60")});
  ASSERT_TRUE(station.waitForStarted());
  ASSERT_TRUE(other.waitForStarted());
  // exec() of the copy may not have happened the instant the process exists.
  ASSERT_TRUE(waitUntil([&] { return !StationProcess::Running(dir.filePath(QStringLiteral("prog/Ortivo"))).isEmpty(); }));

  const QList<qint64> found = StationProcess::Running(dir.filePath(QStringLiteral("prog/Ortivo")));
  // The exact list also proves that the copy in the other folder, which has the same file name, is
  // not reported.
  EXPECT_EQ(found, QList<qint64>{station.processId()});
  ASSERT_TRUE(StationProcess::End(found.first(), std::chrono::seconds(5)));
  ASSERT_TRUE(station.waitForFinished(5000));
  // QProcess reports a child ended by a signal as CrashExit, even when the signal was an orderly
  // request.
  EXPECT_EQ(station.exitStatus(), QProcess::CrashExit) << "ended by SIGTERM";
  EXPECT_EQ(other.state(), QProcess::Running);
  EXPECT_TRUE(StationProcess::Running(dir.filePath(QStringLiteral("prog/Ortivo"))).isEmpty());
  other.kill();
  other.waitForFinished();
}

TEST(StationProcessTest, AStationThatIgnoresTheRequestIsKilledAfterTheGracePeriod) {
  QTemporaryDir dir;
  QProcess station;
  // The empty trap makes bash ignore SIGTERM, so only a kill can end it. The loop of short sleeps
  // keeps the shell itself running under the station's path.
  station.start(stationCopy(dir, QStringLiteral("prog"), QStringLiteral("/bin/bash")),
                {QStringLiteral("-c"), QStringLiteral("trap '' TERM; while sleep 0.1; do :; done")});
  ASSERT_TRUE(station.waitForStarted());
  ASSERT_TRUE(waitUntil([&] { return !StationProcess::Running(dir.filePath(QStringLiteral("prog/Ortivo"))).isEmpty(); }));
  QThread::msleep(200); // the trap is set
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(StationProcess::End(station.processId(), std::chrono::milliseconds(500)));
  // An End that killed at once would fail here; the 50 ms below the grace period of 500 allow for
  // timer inaccuracy.
  EXPECT_GE(clock.elapsed(), 450);
  ASSERT_TRUE(station.waitForFinished(5000));
}

TEST(TerminationSignalTest, SigtermBecomesASignalOnTheEventLoop) {
  TerminationSignal termination;
  int requests = 0;
  QObject::connect(&termination, &TerminationSignal::requested, [&] { ++requests; });
  // The TerminationSignal object must exist before this line, because the default action of
  // SIGTERM would end the whole test process.
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_TRUE(waitUntil([&] { return requests == 1; }, 5000));
}

} // namespace
