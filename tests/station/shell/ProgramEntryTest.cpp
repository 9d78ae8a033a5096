/*
 * Holds the single-instance lock in the test process and runs the built station binary as a child
 * against the same lock, with temporary folders for its data.
 */
#include "SingleInstance.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The real program, started a second time while a station holds the single-instance lock,
// ends at once and silently: no window, exit code 0, nothing written to the program folder.
TEST(ProgramEntry, SecondStationEndsSilently) {
  QTemporaryDir runtime;
  QTemporaryDir home;
  ASSERT_TRUE(runtime.isValid() && home.isValid());
  // Qt warns on stderr when the runtime folder is open to others, and the child's stderr has to
  // stay empty.
  QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
  // Set before the lock is taken, so that it lies in the temporary folder the child is given too,
  // apart from a station really running on this machine.
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  SingleInstance running;
  ASSERT_TRUE(running.isFirst());

  QProcess second;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  environment.insert(QStringLiteral("ORTIVO_HOME"), home.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  // Lets the child start on a machine without a display.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  second.setProcessEnvironment(environment);
  second.setProgram(QStringLiteral(ORTIVO_STATION_BINARY));
  second.start();
  ASSERT_TRUE(second.waitForFinished(20000)) << "the second station kept running";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardError().isEmpty());
  EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("config.dat"))));

  qputenv("XDG_RUNTIME_DIR", savedRuntime);
}
