#pragma once

#include "ClientConfig.h"
#include "ConfigStore.h"
#include "IAutostart.h"
#include "ImportInfo.h"
#include "OperationLog.h"
#include "PhotoList.h"
#include "ProgramFolder.h"
#include "SystemActions.h"
#include "UserInfo.h"
#include "WaitUntil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// The autostart seam of SaveConfig, kept away from the real ~/.config.
class NoAutostart final : public IAutostart {
public:
  void setAutoRun(const QString& /*entryName*/, const QString& /*programPath*/, bool /*on*/) override {}
};

// A fresh program folder with its stores, the records at their defaults, an empty photo list.
class ImportTestHome : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_home.isValid());
    m_previousFolder = ProgramFolder();
    SetProgramFolder(m_home.path() + u'/');
    InstallConfigStorePaths(ConfigStorePaths{m_home.filePath(QStringLiteral("config.dat")),
                                             m_home.filePath(QStringLiteral("store/registry.ini"))});
    InstallAutostart(std::make_shared<NoAutostart>());
    EditClientConfig([](TClientConfig& config) { config = TClientConfig{}; });
    EditUserInfo([](TUserInfo& user) { user = TUserInfo{}; });
    clearLibrary();
  }

  void TearDown() override {
    clearLibrary();
    EditClientConfig([](TClientConfig& config) { config = TClientConfig{}; });
    EditUserInfo([](TUserInfo& user) { user = TUserInfo{}; });
    InstallConfigStorePaths(std::nullopt);
    InstallAutostart(nullptr);
    // A log save asked for by the code under test writes into this home, not the next one.
    FlushLogSaves();
    SetProgramFolder(m_previousFolder);
  }

  static void clearLibrary() {
    QMutexLocker lock(&PhotoLibraryLock());
    PhotoList().clear();
    ImportBatches().clear();
  }

  [[nodiscard]] QString home(const QString& name = {}) const { return m_home.filePath(name); }

  // A folder below the home, created.
  [[nodiscard]] QString folder(const QString& name) const {
    const QString path = m_home.filePath(name);
    QDir().mkpath(path);
    return path;
  }

  [[nodiscard]] static QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  QTemporaryDir m_home;
  QString m_previousFolder;
};

// Pictures made in the test. A photo is a gradient, so a scaled copy can be compared.
namespace TestPictures {

inline QImage photo(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.setPixel(x, y, qRgb(255 * x / width, 255 * y / height, 80));
    }
  }
  return image;
}

inline QByteArray jpegBytes(const QImage& image, int quality = 90) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  writer.write(image);
  return bytes;
}

// The JPEG with an EXIF block saying how the camera was held (1 upright, 6 turned a quarter
// clockwise, ...), inserted right after the start marker.
inline QByteArray withExifOrientation(QByteArray jpeg, quint16 orientation) {
  QByteArray tiff("II*\0\x08\0\0\0", 8);
  tiff += QByteArray("\x01\x00", 2);                          // one entry
  tiff += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00", 8);  // Orientation, SHORT, count 1
  tiff += char(orientation & 0xFF);
  tiff += char(orientation >> 8);
  tiff += QByteArray("\0\0", 2);
  tiff += QByteArray("\0\0\0\0", 4); // no next IFD
  const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
  const int length = payload.size() + 2;
  QByteArray segment("\xFF\xE1", 2);
  segment += char(length >> 8);
  segment += char(length & 0xFF);
  segment += payload;
  jpeg.insert(2, segment);
  return jpeg;
}

inline void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(path.left(path.lastIndexOf(u'/')));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

inline void writeJpeg(const QString& path, int width = 120, int height = 80) {
  write(path, jpegBytes(photo(width, height)));
}

inline QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small JPEG whose header claims width x height (the start-of-frame patched).
inline QByteArray forgedSize(int width, int height) {
  QByteArray bytes = jpegBytes(photo(16, 16));
  const qsizetype sof = bytes.indexOf(QByteArrayView("\xFF\xC0", 2));
  if (sof >= 0) {
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height & 0xFF);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width & 0xFF);
  }
  return bytes;
}

} // namespace TestPictures
