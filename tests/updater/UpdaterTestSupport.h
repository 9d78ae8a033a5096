#pragma once

#include "ConfigTestSupport.h"
#include "OperationLog.h"
#include "ProgramFolder.h"
#include "TestArchive.h"
#include "UpdateSigning.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

// The updater's sandbox: the program folder is the test's folder, config.dat and the user store
// inside it, the configuration handled as the updater handles it, and an update waiting.
class UpdaterTest : public ConfigStoreTest {
protected:
  void SetUp() override {
    ConfigStoreTest::SetUp();
    SetConfigFlavour(ConfigFlavour::Updater);
    SetProgramFolder(m_dir.path());
  }
  void TearDown() override {
    // A log save asked for by the code under test writes into this home, not the next one.
    FlushLogSaves();
    SetProgramFolder(QDir::tempPath() + QStringLiteral("/ortivo-test-no-program-folder"));
    ConfigStoreTest::TearDown();
  }

  // config.dat of a station that downloaded version 5 as archive (Updated as given).
  void waitingUpdate(const QString& archive, bool updated = true) const {
    writeConfigDat(QStringLiteral("[sys]\nSoftVersion=4\nServerVersion=5\nUpdateFile=%1\nUpdated=%2\nMatchingValue=33\n"
                                  "Unknown=kept\n[service]\nUpdatePublicKey=%3\n")
                       .arg(archive)
                       .arg(updated ? 1 : 0)
                       .arg(UpdateSigning::testPublicKey()));
  }

  void put(const QString& relative, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  // A zip in the program folder, signed for version 5 under its own name.
  void signedZip(const QString& name, const QList<TestArchive::Entry>& entries) const {
    ASSERT_TRUE(TestArchive::writeZip(path(name), entries));
    ASSERT_TRUE(UpdateSigning::sign(path(name), 5));
  }

  // Every file of the program folder with its bytes; links by their target.
  [[nodiscard]] QMap<QString, QByteArray> snapshot() const {
    QMap<QString, QByteArray> files;
    QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      QFile in(file);
      files.insert(QDir(m_dir.path()).relativeFilePath(file),
                   QFileInfo(file).isSymLink() ? QFile::encodeName(QFileInfo(file).symLinkTarget())
                                               : (in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("?")));
    }
    return files;
  }

  // Working folders the updater left beside the program folder.
  [[nodiscard]] QStringList leftBeside() const {
    const QFileInfo self(m_dir.path());
    return QDir(self.absolutePath())
        .entryList({QLatin1Char('.') + self.fileName() + QLatin1String("-*")}, QDir::AllEntries | QDir::Hidden);
  }
};
