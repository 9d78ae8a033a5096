/*
 * Follows one start-up, a nested second one and the two matching shutdowns, checking after each
 * step what the shared configuration, user info and session cookies hold.
 */
#include "ConfigTestSupport.h"
#include "CoreRuntime.h"
#include "ProgramFolder.h"
#include "SessionCookies.h"

// Start-up finds config.dat in the program folder and the user store where the environment
// says, as the station does.
TEST_F(ConfigStoreTest, CoreStartupLoadsOnceAndNestedShutdownsOnlyCount) {
  // Drops the fixture's explicit paths so that the folder given to CoreStartup and the environment
  // decide where files are found.
  InstallConfigStorePaths(std::nullopt);
  const QByteArray savedHome = qgetenv("ORTIVO_HOME");
  const QByteArray savedStore = qgetenv("ORTIVO_USER_STORE");
  qunsetenv("ORTIVO_HOME");
  qputenv("ORTIVO_USER_STORE", m_paths.userStore.toLocal8Bit());
  writeConfigDat(QStringLiteral("[sys]\nLayout=4\n[ftp]\ntrycount=2\n"));
  writeStore(QStringLiteral("mid=\"M9\"\n"));

  CoreStartup(m_dir.path());
  EXPECT_EQ(ProgramFolder(), m_dir.path() + u'/');
  EXPECT_EQ(ClientConfigSnapshot().Layout, 4);
  EXPECT_EQ(FtpInfo().trycount, 2);
  EXPECT_EQ(UserInfoSnapshot().mid, QStringLiteral("M9"));

  SessionCookies().replace({QStringLiteral("PHPSESSID=1")});
  // Layout 9 is bait: it would appear if the second start-up read the file again.
  writeConfigDat(QStringLiteral("[sys]\nLayout=9\n"));
  CoreStartup(m_dir.path());
  EXPECT_EQ(ClientConfigSnapshot().Layout, 4) << "a nested start-up only counts";
  CoreShutdown();
  EXPECT_EQ(ClientConfigSnapshot().Layout, 4);
  EXPECT_EQ(SessionCookies().first(), QStringLiteral("PHPSESSID=1"));
  // This balances the first start-up, and now the state is cleared: Layout falls back to its
  // default of 1.
  CoreShutdown();
  EXPECT_EQ(ClientConfigSnapshot().Layout, 1);
  EXPECT_TRUE(SessionCookies().isEmpty());
  EXPECT_TRUE(UserInfoSnapshot().mid.isEmpty());

  qputenv("ORTIVO_HOME", savedHome);
  qputenv("ORTIVO_USER_STORE", savedStore);
  // A variable that was unset was saved as empty, so it is removed again and not left defined with
  // an empty value.
  if (savedHome.isEmpty()) {
    qunsetenv("ORTIVO_HOME");
  }
  if (savedStore.isEmpty()) {
    qunsetenv("ORTIVO_USER_STORE");
  }
}
