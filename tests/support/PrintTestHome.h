#pragma once

#include "AtomicFile.h"
#include "ClientConfig.h"
#include "ConfigStore.h"
#include "IAutostart.h"
#include "ImportInfo.h"
#include "OperationLog.h"
#include "PhotoList.h"
#include "ProgramFolder.h"
#include "SystemActions.h"
#include "TextCodec.h"
#include "UserInfo.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// A program folder for printing tests: a fresh temporary folder set as ProgramFolder, with
// config.dat and the user store inside it, virtual printers written by the test, photos made
// in code, and the process-wide records (configuration, account, photo list, batches) back at
// their defaults before and after.
class PrintTestHome {
public:
  struct PrintedPage {
    QString document; // the title without the job identities it carries
    int page = 0;
    int copies = 0;
    QImage image;
    QString title;    // as the printer received it
  };

  PrintTestHome() {
    EXPECT_TRUE(m_dir.isValid());
    m_previousFolder = ProgramFolder();
    SetProgramFolder(m_dir.path());
    InstallConfigStorePaths(ConfigStorePaths{path(QStringLiteral("config.dat")), path(QStringLiteral("store/registry.ini"))});
    InstallAutostart(std::make_shared<NoAutostart>());
    resetRecords();
  }

  ~PrintTestHome() {
    resetRecords();
    InstallConfigStorePaths(std::nullopt);
    InstallAutostart(nullptr);
    // A log save asked for by the code under test writes into this home, not the next one.
    FlushLogSaves();
    SetProgramFolder(m_previousFolder);
  }

  PrintTestHome(const PrintTestHome&) = delete;
  PrintTestHome& operator=(const PrintTestHome&) = delete;

  [[nodiscard]] QString path(const QString& name) const { return m_dir.filePath(name); }
  [[nodiscard]] QString iniPath() const { return path(QStringLiteral("virtual-printers.ini")); }

  // One printer section of virtual-printers.ini; its pages go to out/<output>.
  [[nodiscard]] static QString printer(int number, const QString& name, const QString& output,
                                       const QString& paper = QStringLiteral("4 x 6"),
                                       const QString& size = QStringLiteral("1016x1524"), int dpi = 50,
                                       int mediaRemaining = -1) {
    return QStringLiteral("[Printer%1]\nName=%2\nDpi=%3\nOutput=out/%4\nPaperNames=%5\nPaperNumbers=256\n"
                          "PaperSizes=%6\nMediaRemaining=%7\n")
        .arg(number)
        .arg(name)
        .arg(dpi)
        .arg(output, paper, size)
        .arg(mediaRemaining);
  }

  // Replaced whole: the state monitor and the backend read the file while a test changes it, and
  // a half-written file would show a printer without its state.
  void writePrinters(const QString& sections) const {
    ASSERT_TRUE(AtomicFile::write(iniPath(), TextCodec::toGbk(sections)));
  }

  // A photo of one colour stored as the import stores it: Photo/<folder>/<number>.jpg.
  [[nodiscard]] QString writePhoto(const QString& folder, const QString& number, const QColor& colour,
                                   QSize size = QSize(120, 80)) const {
    QDir().mkpath(path(QStringLiteral("Photo/") + folder));
    const QString file = path(QStringLiteral("Photo/%1/%2.jpg").arg(folder, number));
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(file, "JPG", 95));
    return file;
  }

  // The pages a virtual printer wrote to out/<output>, in the order they were printed.
  [[nodiscard]] QList<PrintedPage> printedPages(const QString& output) const {
    const QDir folder(path(QStringLiteral("out/") + output));
    QFile jobs(folder.filePath(QStringLiteral("jobs.jsonl")));
    QList<PrintedPage> pages;
    if (!jobs.open(QIODevice::ReadOnly)) {
      return pages;
    }
    for (const QByteArray& line : jobs.readAll().split('\n')) {
      if (line.isEmpty()) {
        continue;
      }
      const QJsonObject object = QJsonDocument::fromJson(line).object();
      const QString title = object.value(QStringLiteral("document")).toString();
      pages.append({title.section(QStringLiteral(" #"), 0, 0), object.value(QStringLiteral("page")).toInt(),
                    object.value(QStringLiteral("copies")).toInt(),
                    QImage(folder.filePath(object.value(QStringLiteral("image")).toString())), title});
    }
    return pages;
  }

  // The colour in the middle of a page, where a filled photo shows.
  [[nodiscard]] static QColor centre(const QImage& page) {
    return page.isNull() ? QColor() : page.pixelColor(page.width() / 2, page.height() / 2);
  }

  [[nodiscard]] static bool near(const QColor& a, const QColor& b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
  }

private:
  class NoAutostart final : public IAutostart {
  public:
    void setAutoRun(const QString& /*entryName*/, const QString& /*programPath*/, bool /*on*/) override {}
  };

  // The defaults, except that photos print without their number, text and QR code, so a
  // page shows nothing but the photo.
  static void resetRecords() {
    EditClientConfig([](TClientConfig& config) {
      config = TClientConfig{};
      config.PrintPhotoID = false;
      config.PrintInfo = false;
      config.PrintQrcode = false;
    });
    EditUserInfo([](TUserInfo& info) { info = TUserInfo{}; });
    PhotoList().clear();
    ImportBatches().clear();
  }

  QTemporaryDir m_dir;
  QString m_previousFolder;
};
