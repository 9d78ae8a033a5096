/*
 * Gives the configuration tests a private folder, known starting values and helpers to write and
 * read the two files in GBK. SetUp directs the store to that folder, replaces the autostart action
 * with a recorder and resets the shared records; TearDown withdraws the paths and resets again, so
 * that tests don't influence each other.
 */
#pragma once

#include "ClientConfig.h"
#include "ConfigStore.h"
#include "SystemActions.h"
#include "FtpInfo.h"
#include "PrinterBindings.h"
#include "ServiceSettings.h"
#include "TextCodec.h"
#include "UserInfo.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <ostream>

// Googletest finds this overload by argument type. Without it a failed comparison would list a
// string's characters one by one.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QDate& date, std::ostream* out) { *out << date.toString(Qt::ISODate).toStdString(); }

// Records what SaveConfig asks of the autostart seam instead of touching ~/.config.
class RecordingAutostart final : public IAutostart {
public:
  void setAutoRun(const QString& /*entryName*/, const QString& programPath, bool on) override {
    // Saves may run on several threads, so calls are recorded under a lock and the getters return
    // copies.
    std::lock_guard lock(m_lock);
    m_calls.append(on);
    m_programPath = programPath;
  }
  [[nodiscard]] QList<bool> calls() const {
    std::lock_guard lock(m_lock);
    return m_calls;
  }
  [[nodiscard]] QString programPath() const {
    std::lock_guard lock(m_lock);
    return m_programPath;
  }

private:
  mutable std::mutex m_lock;
  QList<bool> m_calls;
  QString m_programPath;
};

// Touches only memory, not the files. FTP and service settings are replaced without a lock here,
// so call it while no other thread uses the records.
inline void ResetConfigRecords() {
  EditClientConfig([](TClientConfig& config) { config = TClientConfig{}; });
  EditUserInfo([](TUserInfo& info) { info = TUserInfo{}; });
  {
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings() = DefaultPrinterBindings();
  }
  FtpInfo() = TFtpInfo{};
  ServiceSettings() = TServiceSettings{};
}

// A fresh program folder with config.dat and the user store inside it, and the process-wide
// records back at their defaults.
class ConfigStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    // The store's subfolder isn't created here: a save has to manage without it, and writeStore
    // makes its own.
    m_paths = {m_dir.filePath(QStringLiteral("config.dat")), m_dir.filePath(QStringLiteral("store/registry.ini"))};
    InstallConfigStorePaths(m_paths);
    // The test keeps a share of the recorder to read the calls afterwards.
    m_autostart = std::make_shared<RecordingAutostart>();
    InstallAutostart(m_autostart);
    SetConfigFlavour(ConfigFlavour::Station);
    ResetConfigRecords();
  }

  void TearDown() override {
    InstallConfigStorePaths(std::nullopt);
    SetConfigFlavour(ConfigFlavour::Station);
    ResetConfigRecords();
  }

  [[nodiscard]] QString path(const QString& name) const { return m_dir.filePath(name); }

  static void writeGbk(const QString& file, const QString& text) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Pass text with bare \n; an existing \r\n would become \r\r\n.
    out.write(TextCodec::toGbk(QString(text).replace(QLatin1String("\n"), QLatin1String("\r\n"))));
  }
  void writeConfigDat(const QString& text) const { writeGbk(m_paths.configDat, text); }
  // The user store as its INI file: strings in double quotes, numbers as dword:XXXXXXXX.
  void writeStore(const QString& values) const {
    QDir().mkpath(QFileInfo(m_paths.userStore).absolutePath());
    writeGbk(m_paths.userStore, QStringLiteral("[Ortivo]\n") + values);
  }

  [[nodiscard]] static QString readGbk(const QString& file) {
    QFile in(file);
    // A missing file reads as empty text, so pair a check for absent text with one for present
    // text.
    return in.open(QIODevice::ReadOnly) ? TextCodec::fromGbk(in.readAll()) : QString();
  }
  [[nodiscard]] QString configDatText() const { return readGbk(m_paths.configDat); }
  [[nodiscard]] QString storeText() const { return readGbk(m_paths.userStore); }

  QTemporaryDir m_dir;
  ConfigStorePaths m_paths;
  std::shared_ptr<RecordingAutostart> m_autostart;
};
