/*
 * Checks three small pieces that touch the system: the program folder lookup, the single-instance
 * lock and the autostart entry.
 */
#include "ProgramFolderPath.h"
#include "SingleInstance.h"
#include "XdgAutostart.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ProgramFolderPath, EnvironmentOverridesAndAddsTrailingSlash) {
  // Cleared first so that a value from the caller's environment cannot decide the result, and
  // again at the end so that later tests in this process do not see it.
  qunsetenv("ORTIVO_HOME");
  EXPECT_EQ(resolveProgramFolder(QStringLiteral("/opt/ortivo")), QStringLiteral("/opt/ortivo/"));
  qputenv("ORTIVO_HOME", "/srv/station/");
  EXPECT_EQ(resolveProgramFolder(QStringLiteral("/opt/ortivo")), QStringLiteral("/srv/station/"));
  qunsetenv("ORTIVO_HOME");
}

TEST(SingleInstance, SecondHolderIsRefused) {
  QTemporaryDir dir;
  const QString lock = dir.filePath(QStringLiteral("Ortivo.lock"));
  SingleInstance first(lock);
  // Created while first is still alive; the lock has to refuse a second holder even within one
  // process.
  SingleInstance second(lock);
  EXPECT_TRUE(first.isFirst());
  EXPECT_FALSE(second.isFirst());
}

TEST(XdgAutostart, WritesQuotedEntryAndRemovesIt) {
  QTemporaryDir dir;
  // The folder does not exist yet, so switching autostart on has to create it.
  XdgAutostart autostart(dir.filePath(QStringLiteral("autostart")));
  autostart.setAutoRun(QStringLiteral("Ortivo"), QStringLiteral("/opt/my station/Ortivo"), false);
  EXPECT_FALSE(QFile::exists(autostart.entryPath())) << "off without an entry changes nothing";
  autostart.setAutoRun(QStringLiteral("Ortivo"), QStringLiteral("/opt/my station/Ortivo"), true);
  QFile entry(autostart.entryPath());
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  // The path contains a space; without quotes the desktop entry would read it as a command and an
  // argument.
  EXPECT_TRUE(entry.readAll().contains("Exec=\"/opt/my station/Ortivo\""));
  entry.close();
  autostart.setAutoRun(QStringLiteral("Ortivo"), QStringLiteral("/opt/my station/Ortivo"), false);
  EXPECT_FALSE(QFile::exists(autostart.entryPath()));
}
