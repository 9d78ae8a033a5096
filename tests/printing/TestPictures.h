#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

// Photos whose colour tells them apart and whose top-left corner is marked, saved as files
// so the code under test decodes them as it decodes the operator's photos.
inline QImage MarkedPhoto(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QPainter painter(&image);
  painter.fillRect(0, 0, width / 5, height / 5, Qt::black);
  return image;
}

inline QString SavePhoto(const QDir& folder, const QString& name, const QImage& image) {
  const QString path = folder.filePath(name);
  image.save(path, "PNG");
  return path;
}

// The colour at a point, exact enough to tell flat test colours apart after scaling.
inline bool Near(QRgb pixel, QColor expected, int tolerance = 24) {
  return qAbs(qRed(pixel) - expected.red()) <= tolerance && qAbs(qGreen(pixel) - expected.green()) <= tolerance &&
         qAbs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// A virtual printer writing its pages as PNGs into the build folder.
inline QString WriteVirtualPrinterIni(const QDir& home, const QString& outputFolder) {
  const QString ini = home.filePath(QStringLiteral("virtual-printers.ini"));
  QFile file(ini);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(QStringLiteral("[Printer1]\nName=Virtual 4 x 6\nDpi=300\nOutput=%1\nPaperNames=4 x 6\n"
                              "PaperNumbers=256\nPaperSizes=1016x1524\n"
                              "[Printer2]\nName=Virtual A4\nDpi=150\nOutput=%1\nPaperNames=A4\n"
                              "PaperNumbers=9\nPaperSizes=2100x2970\n")
                   .arg(outputFolder)
                   .toUtf8());
  }
  return ini;
}
