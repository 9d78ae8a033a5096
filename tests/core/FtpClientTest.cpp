/*
 * Runs FtpClient against a local FTP test server and, in one case, against a bare socket that
 * never answers. Each test builds a client from the server's endpoint and some options, makes
 * calls that return an FtpResult, and then looks at the server's folder to see what really
 * happened. Failures are expected as curl codes with an error text in the result. The main round
 * trip runs twice, in passive and in active mode.
 */
#include "FtpClient.h"
#include "FtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Takes a copy of the server's current address and login, so it has to be called after the server
// has started; the copy stays usable once the server has stopped.
FtpEndpoint endpointOf(const FtpTestServer& server) {
  return {server.host(), server.port(), server.user(), server.password()};
}

class FtpClientTest : public ::testing::Test {
protected:
  // A fresh server is started for each test, and the test body is skipped if that fails.
  void SetUp() override { ASSERT_TRUE(m_server.start()) << m_server.error().toStdString(); }

  FtpClient client(FtpOptions options = {}) const { return FtpClient(endpointOf(m_server), std::move(options)); }

  FtpTestServer m_server;
};

// The parameter chooses the data connection: true for passive mode, false for active.
class FtpClientModeTest : public FtpClientTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FtpClientModeTest, StoreAppendSizeAndDelete) {
  FtpOptions options;
  options.passive = GetParam();
  // Minus one cannot be a byte count, so it would show that the progress callback was never
  // called.
  qint64 lastSent = -1;
  qint64 lastTotal = -1;
  options.progress = [&](qint64 sent, qint64 total) {
    lastSent = sent;
    lastTotal = total;
    // Returning true lets the transfer go on; returning false cancels it, as a later test checks.
    return true;
  };
  const FtpClient ftp = client(options);
  const QByteArray first(600000, 'a');
  const QByteArray second("tail");

  // The folders a and b are not created beforehand, so storing has to create them. The calls below
  // name the folder with and without outer slashes, and all of them must reach the same file.
  FtpResult stored = ftp.storeFile(QStringLiteral("a/b/"), QStringLiteral("photo.jpg"), first);
  ASSERT_TRUE(stored.ok()) << stored.errorText.toStdString();
  EXPECT_EQ(stored.bytesSent, first.size());
  EXPECT_EQ(lastSent, first.size());
  EXPECT_EQ(lastTotal, first.size());
  FtpResult appended = ftp.appendFile(QStringLiteral("a/b"), QStringLiteral("photo.jpg"), second);
  ASSERT_TRUE(appended.ok()) << appended.errorText.toStdString();
  // Content is read from the server's own folder, so the check does not depend on the client
  // reporting its work correctly.
  EXPECT_EQ(m_server.readRemote(QStringLiteral("a/b/photo.jpg")), first + second);

  const FtpResult size = ftp.remoteSize(QStringLiteral("/a/b/"), QStringLiteral("photo.jpg"));
  ASSERT_TRUE(size.ok()) << size.errorText.toStdString();
  // 600,000 bytes stored plus 4 appended give 600,004.
  EXPECT_EQ(size.size, first.size() + second.size());

  // Storing again replaces the file.
  ASSERT_TRUE(ftp.storeFile(QStringLiteral("a/b/"), QStringLiteral("photo.jpg"), second).ok());
  EXPECT_EQ(m_server.readRemote(QStringLiteral("a/b/photo.jpg")), second);

  const FtpResult deleted = ftp.deleteFile(QStringLiteral("/a/b/photo.jpg"));
  ASSERT_TRUE(deleted.ok()) << deleted.errorText.toStdString();
  EXPECT_FALSE(QFile::exists(m_server.rootPath() + QStringLiteral("/a/b/photo.jpg")));

  // With the file deleted, both size and delete must fail in a way that notFound recognises, which
  // lets callers tell a missing file from a broken connection.
  const FtpResult missingSize = ftp.remoteSize(QStringLiteral("a/b/"), QStringLiteral("photo.jpg"));
  EXPECT_FALSE(missingSize.ok());
  EXPECT_TRUE(missingSize.notFound()) << missingSize.curlCode << " " << missingSize.errorText.toStdString();
  const FtpResult missingDelete = ftp.deleteFile(QStringLiteral("/a/b/photo.jpg"));
  EXPECT_FALSE(missingDelete.ok());
  EXPECT_TRUE(missingDelete.notFound()) << missingDelete.curlCode << " " << missingDelete.errorText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, FtpClientModeTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

TEST_F(FtpClientTest, NamesAreSentAsTheyAreAndCannotLeaveTheirFolder) {
  const FtpClient ftp = client();
  // Percent, hash, question mark and space have a meaning in URLs. Unless they are escaped, the
  // file would be stored under a shortened or different name.
  ASSERT_TRUE(ftp.storeFile(QStringLiteral("/uploads/2024 05"), QStringLiteral("日志 100%#?.xml"), "x").ok());
  EXPECT_EQ(m_server.readRemote(QStringLiteral("uploads/2024 05/日志 100%#?.xml")), QByteArray("x"));

  const struct {
    const char* dir;
    const char* name;
  } hostile[] = {{"in", "../escape.xml"}, {"in", "a/b.xml"}, {"in", ".."}, {"in", ""},
                 {"in", "x\r\nDELE /uploads/keep"}, {"../up", "x.xml"}, {"in/./..", "x.xml"}};
  for (const auto& c : hostile) {
    SCOPED_TRACE(std::string(c.dir) + " | " + c.name);
    const FtpResult result = ftp.appendFile(QString::fromUtf8(c.dir), QString::fromUtf8(c.name), "evil");
    EXPECT_EQ(result.curlCode, CURLE_URL_MALFORMAT);
    EXPECT_FALSE(result.errorText.isEmpty());
  }
  // deleteFile takes one full path, which has to start with a slash.
  EXPECT_EQ(ftp.deleteFile(QStringLiteral("relative.xml")).curlCode, CURLE_URL_MALFORMAT);
  EXPECT_EQ(ftp.deleteFile(QStringLiteral("/x\r\nRMD /uploads")).curlCode, CURLE_URL_MALFORMAT);
  const QStringList left = QDir(m_server.rootPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  // The folder "in" must not exist on the server: the refused calls left nothing behind, not even
  // a created folder.
  EXPECT_EQ(left, QStringList{QStringLiteral("uploads")});
}

TEST_F(FtpClientTest, FailuresComeBackAsErrorsWithoutTheSecret) {
  FtpEndpoint wrong = endpointOf(m_server);
  wrong.password = QStringLiteral("not-the-p4ss");
  const FtpResult denied = FtpClient(wrong).appendFile(QStringLiteral("log/"), QStringLiteral("a.xml"), "x");
  EXPECT_EQ(denied.curlCode, CURLE_LOGIN_DENIED) << denied.errorText.toStdString();
  EXPECT_FALSE(denied.errorText.isEmpty());
  // Error texts may end up in logs or on screen, so the password must not appear in them.
  EXPECT_FALSE(denied.errorText.contains(wrong.password));

  FtpOptions cancelling;
  // Cancels at the first progress report. The 4 MiB body (4 << 20 bytes) gives the transfer
  // something to interrupt.
  cancelling.progress = [](qint64, qint64) { return false; };
  const FtpResult cancelled = client(cancelling).storeFile(QStringLiteral("c/"), QStringLiteral("big.bin"),
                                                           QByteArray(4 << 20, 'z'));
  EXPECT_EQ(cancelled.curlCode, CURLE_ABORTED_BY_CALLBACK);

  // Copied before the stop, so the client gets a port on which nothing listens any more.
  const FtpEndpoint gone = endpointOf(m_server);
  m_server.stop();
  const FtpResult down = FtpClient(gone).appendFile(QStringLiteral("log/"), QStringLiteral("a.xml"), "x");
  EXPECT_EQ(down.curlCode, CURLE_COULDNT_CONNECT) << down.errorText.toStdString();
  EXPECT_FALSE(down.errorText.contains(gone.password));
}

// A peer that accepts the connection but never says a word must not block the caller
// beyond the read time-out.
TEST(FtpClientSilentPeer, TimesOutInsteadOfHanging) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port is left at zero, so the system picks a free one; getsockname then reads it back into
  // the same structure.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The kernel completes connections for a listening socket by itself. Without any accept call the
  // client therefore connects and then waits for a greeting that never comes, which exercises the
  // read time-out and not the connect time-out.
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  FtpOptions options;
  options.connectTimeoutMs = 1000;
  options.readTimeoutSec = 1;
  const FtpClient ftp({QStringLiteral("127.0.0.1"), ntohs(address.sin_port), QStringLiteral("u"), QStringLiteral("p")},
                      options);
  QElapsedTimer timer;
  timer.start();
  const FtpResult result = ftp.appendFile(QStringLiteral("log/"), QStringLiteral("a.xml"), "x");
  ::close(listener);
  EXPECT_EQ(result.curlCode, CURLE_OPERATION_TIMEDOUT) << result.errorText.toStdString();
  // Both time-outs are one second; the generous limit of ten leaves room for a slow machine and
  // still catches a hang.
  EXPECT_LT(timer.elapsed(), 10000);
}

} // namespace
