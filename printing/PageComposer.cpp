#include "PageComposer.h"

#include "BitmapDrawing.h"
#include "FramePictureCache.h"
#include "JpegWriter.h"
#include "OperationLog.h"
#include "PageLayout.h"
#include "PaperFormMatch.h"
#include "PaperSizes.h"
#include "PhotoGeometry.h"
#include "PhotoLoader.h"
#include "PhotoText.h"
#include "PrinterBackend.h"
#include "RoundHalfEven.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <memory>

namespace {

struct PhotoJob {
  QString photoNumber;
  QString framePath;
  QString folderName;
  int paperIndex = 0;
};

// The pictures laid over a photo, decoded before any document is opened, so that a bad file
// fails the job before the printer has been started. Null images: none.
struct PhotoAssets {
  QString framePath; // empty: no frame
  QSize frameSize;
  QImage qr;
};

// A composed photo, still standing as taken, and where it goes on the page once turned.
struct ComposedPhoto {
  QRectF placement;
  bool turn = false; // a quarter turn clockwise to stand like the page
};

// A composed photo scaled once to its device rectangle, ready to be sent for every copy.
struct PreparedPage {
  QImage bits;
  DeviceRect rectangle;
};

tl::unexpected<QString> failure(const QString& reason) { return tl::unexpected(reason); }

void addLog(const ComposeEnvironment& environment, const QString& action, const QString& detail, bool success) {
  if (environment.addLog) {
    environment.addLog(action, detail, success);
  } else {
    AddLog(action, detail, success ? 1 : 0);
  }
}

FramePictureCache& framesOf(const ComposeEnvironment& environment) {
  return environment.frames ? *environment.frames : FramePictureCache::shared();
}

// The picture to print as the download QR code; a null image when there is none.
tl::expected<QImage, QString> loadQrPicture(const ComposeEnvironment& environment, const PhotoJob& job,
                                            ComposerKind kind) {
  const QString& folder = environment.settings.programFolder;
  const QString perPhoto =
      folder + QStringLiteral("Photo/") + job.folderName + u'/' + job.photoNumber + QStringLiteral("_qrcode.jpg");
  if (QFile::exists(perPhoto)) {
    auto picture = DecodeImageFile(perPhoto);
    if (picture) {
      return std::move(*picture);
    }
    // The upload worker writes this file; a bad one must not stop the print.
    addLog(environment, QStringLiteral("载入照片二维码失败，文件名：") + QFileInfo(perPhoto).fileName(),
           kLogFailed, false);
    if (kind == ComposerKind::Combined) {
      return QImage();
    }
  }
  const QString fallback = folder + QStringLiteral("qrcode.bmp");
  if (!QFile::exists(fallback)) {
    return QImage();
  }
  auto picture = DecodeImageFile(fallback);
  if (!picture) {
    return failure(QStringLiteral("默认二维码图片：") + picture.error().reason);
  }
  return std::move(*picture);
}

tl::expected<PhotoAssets, QString> loadAssets(const ComposeEnvironment& environment, const PhotoJob& job,
                                              ComposerKind kind) {
  PhotoAssets assets;
  // A frame that is not there is no frame; one that is there must decode.
  if (!job.framePath.isEmpty() && QFile::exists(job.framePath)) {
    auto frame = framesOf(environment).decoded(job.framePath);
    if (!frame) {
      return failure(QStringLiteral("相框：") + frame.error().reason);
    }
    assets.framePath = job.framePath;
    assets.frameSize = frame->size();
  }
  if (environment.settings.PrintQrcode) {
    auto qr = loadQrPicture(environment, job, kind);
    if (!qr) {
      return tl::unexpected(qr.error());
    }
    assets.qr = std::move(*qr);
  }
  return assets;
}

// Frame, text and QR code on the photo; returns where it goes on a page of `page` pixels.
// Everything is placed in photo units, the pixels of the whole photo, and drawn through a
// painter that maps them onto the pixels the photo was decoded with (PhotoUnits): a photo
// decoded at the page's size gives the page the whole photo would give, at a fraction of the
// work.
tl::expected<ComposedPhoto, QString> composePhoto(QImage& photo, QSize page, const PhotoJob& job, PhotoAssets assets,
                                                  ComposerKind kind, const ComposeSettings& settings,
                                                  FramePictureCache& frames) {
  if (photo.isNull()) {
    return failure(QStringLiteral("照片 %1 没有像素").arg(job.photoNumber));
  }
  if (photo.format() != QImage::Format_RGB32) {
    photo.convertTo(QImage::Format_RGB32);
  }
  QSize units = PhotoUnits(photo);

  if (job.paperIndex == kPaper4x8) {
    // The photo takes three quarters of the sheet; text and QR code land on the whole sheet.
    const QSize box = FourByEightPhotoBox(page);
    QImage sheet(page, QImage::Format_RGB32);
    if (sheet.isNull()) {
      return failure(QStringLiteral("内存不足，无法生成 %1 x %2 的页面").arg(page.width()).arg(page.height()));
    }
    sheet.fill(Qt::white);
    {
      QPainter painter(&sheet);
      painter.setClipRect(QRect(QPoint(0, 0), box)); // fill mode must not spill into the text quarter
      DrawBitmapScaled(photo, painter, PlacementOnPage(units, box, settings.PrintMode));
    }
    photo = std::move(sheet);
    units = photo.size();
  }

  const QPoint crop = CropOffsets(units, page, settings.PrintMode);
  const auto inPhotoUnits = [&photo, units](QPainter& painter) {
    if (photo.size() != units) {
      painter.scale(double(photo.width()) / units.width(), double(photo.height()) / units.height());
    }
  };

  if (!assets.framePath.isEmpty()) {
    const QRectF window = settings.PrintMode == 0
                              ? QRectF(0, 0, units.width(), units.height())
                              : QRectF(crop.x(), crop.y(), units.width() - 2.0 * crop.x(), units.height() - 2.0 * crop.y());
    // The frame comes scaled to the window's pixels, whole pixels so that drawing it is a plain
    // blend; the cache keeps it so for the next sheet with this frame.
    const double sx = double(photo.width()) / units.width();
    const double sy = double(photo.height()) / units.height();
    const QRect pixels(QPoint(static_cast<int>(roundHalfEven(window.left() * sx)),
                              static_cast<int>(roundHalfEven(window.top() * sy))),
                       QPoint(static_cast<int>(roundHalfEven(window.right() * sx)) - 1,
                              static_cast<int>(roundHalfEven(window.bottom() * sy)) - 1));
    if (!pixels.isEmpty()) {
      auto frame = frames.scaled(assets.framePath, FrameNeedsTurn(units, assets.frameSize), pixels.size());
      if (!frame) {
        return failure(QStringLiteral("相框：") + frame.error().reason);
      }
      QPainter painter(&photo);
      painter.drawImage(pixels.topLeft(), *frame);
    }
  }

  const QPoint margins = TextMargins(kind, settings.TextLeftMargins, settings.TextBottomMargins);
  const int left = crop.x() + margins.x() + 50;
  const int top = units.height() - crop.y() - margins.y() - 50;
  QRectF reference;
  {
    QPainter painter(&photo);
    inPhotoUnits(painter);
    reference = DrawPhotoText(painter, units.width(), job.photoNumber, left, top, settings);
  }

  if (settings.PrintQrcode && !assets.qr.isNull()) {
    QPainter painter(&photo);
    inPhotoUnits(painter);
    DrawBitmapScaled(assets.qr, painter, QrCodeSquare(units, job.paperIndex, settings.QrcodeScale, left, reference));
  }

  // Text and QR code were drawn along the photo's own bottom edge; only now does it turn. The
  // turn itself is made after scaling to the page, on far fewer pixels (prepareForDevice).
  const bool turn = IsLandscape(units) != IsLandscape(page);
  return ComposedPhoto{PlacementOnPage(turn ? units.transposed() : units, page, settings.PrintMode), turn};
}

// Scales (then turns) the composed photo to its device rectangle.
tl::expected<PreparedPage, QString> prepareForDevice(const QImage& photo, const ComposedPhoto& composed) {
  const DeviceRect rectangle = ToDeviceRect(composed.placement);
  const QSize size(rectangle.right - rectangle.left, rectangle.bottom - rectangle.top);
  if (size.isEmpty()) {
    return failure(QStringLiteral("照片在页面上没有可打印的区域"));
  }
  const QSize unturned = composed.turn ? size.transposed() : size;
  QImage bits =
      photo.size() == unturned ? photo : photo.scaled(unturned, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  ClearPhotoUnits(bits);
  if (bits.isNull()) {
    return failure(QStringLiteral("内存不足，无法把照片缩放到 %1 x %2").arg(size.width()).arg(size.height()));
  }
  if (composed.turn) {
    RotateBitmap90(bits);
  }
  return PreparedPage{std::move(bits), rectangle};
}

// Opens the document on the printer's form for the job's paper: a job never prints on
// another size than the one ordered.
tl::expected<std::unique_ptr<IPrintDocument>, QString> openDocument(const ComposeEnvironment& environment,
                                                                    const QString& printerName, int paperIndex,
                                                                    const QString& documentName) {
  if (!environment.backend) {
    return failure(QStringLiteral("没有打印功能"));
  }
  const auto form = PrinterFormForPaper(*environment.backend, printerName, paperIndex);
  if (!form) {
    return tl::unexpected(form.error());
  }
  environment.backend->setDefaultPrinter(printerName);
  // Copies are sent as pages, so the spooler is asked for one.
  std::unique_ptr<IPrintDocument> document = environment.backend->beginDocument(printerName, documentName, 1, form->key);
  if (!document) {
    return failure(QStringLiteral("打印机“%1”无法打开").arg(printerName));
  }
  if (document->pageSizePixels().isEmpty() || !document->painter()) {
    return failure(QStringLiteral("打印机“%1”没有可打印的页面").arg(printerName));
  }
  return document;
}

// Sends the pages `repetitions` times, in order, and hands the document to the spooler.
ComposeResult sendPages(IPrintDocument& document, const QList<PreparedPage>& pages, int repetitions,
                        const QString& printerName) {
  bool first = true;
  for (int repetition = 0; repetition < repetitions; ++repetition) {
    for (const PreparedPage& page : pages) {
      if (!first && !document.newPage()) {
        return failure(QStringLiteral("打印机“%1”无法开始新的一页").arg(printerName));
      }
      first = false;
      QPainter* painter = document.painter();
      if (!painter) {
        return failure(QStringLiteral("打印机“%1”没有可打印的页面").arg(printerName));
      }
      SendBitmapToDevice(*painter, page.rectangle, page.bits);
    }
  }
  // A job the spooler refused was not printed; saying so lets it be tried again.
  if (!document.finish()) {
    return failure(QStringLiteral("打印机“%1”没有接受打印作业").arg(printerName));
  }
  return {};
}

tl::expected<QImage, QString> exportCanvas(const ComposeSettings& settings, int paperIndex) {
  if (!IsValidPaperIndex(paperIndex)) {
    return failure(QStringLiteral("未知的纸张规格 %1").arg(paperIndex));
  }
  if (settings.ExportDPI <= 0) {
    return failure(QStringLiteral("没有设置输出分辨率"));
  }
  const PaperDimension paper = PaperDimensions[static_cast<std::size_t>(paperIndex)];
  QImage canvas(InchesToPixels(paper.shortSide, settings.ExportDPI), InchesToPixels(paper.longSide, settings.ExportDPI),
                QImage::Format_RGB32);
  if (canvas.isNull()) {
    return failure(QStringLiteral("内存不足，无法生成输出画布"));
  }
  return canvas;
}

QString exportPath(const ComposeSettings& settings, const QString& photoNumber) {
  const QString fileName = photoNumber + QStringLiteral(".jpg");
  if (settings.ExportSavePath.isEmpty()) {
    return settings.programFolder + fileName;
  }
  return QDir(settings.ExportSavePath).filePath(fileName);
}

ComposeResult drawAndExport(QImage& canvas, const QImage& photo, const ComposedPhoto& composed,
                            const ComposeSettings& settings, const QString& photoNumber) {
  auto prepared = prepareForDevice(photo, composed);
  if (!prepared) {
    return tl::unexpected(prepared.error());
  }
  // A fresh white sheet for every photo, so that a fitted photo never shows the previous
  // photo around it.
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    DrawBitmapScaled(prepared->bits, painter, composed.placement);
  }
  const QString path = exportPath(settings, photoNumber);
  if (auto written = WriteJpegFile(path, canvas, 95, settings.ExportDPI); !written) {
    return failure(QStringLiteral("无法写入 %1：%2").arg(path, written.error()));
  }
  return {};
}

// One photo of a sheet run: the prepared bitmap (replaced during composition) and what is
// laid over it.
struct SheetPhoto {
  QImage* bitmap;
  PhotoJob job;
};

// The path both composers share: load every photo's pictures first (a bad frame or QR file
// fails the run before anything is written), then either export each photo as its own file
// or compose every photo onto one document and send it the given number of times.
ComposeResult composeAndPrint(const ComposeEnvironment& environment, const QString& printerName,
                              const QList<SheetPhoto>& photos, ComposerKind kind, int repetitions) {
  const ComposeSettings& settings = environment.settings;
  QList<PhotoAssets> assets;
  for (const SheetPhoto& photo : photos) {
    auto loaded = loadAssets(environment, photo.job, kind);
    if (!loaded) {
      return tl::unexpected(loaded.error());
    }
    assets.append(std::move(*loaded));
  }

  if (settings.AutoExport) {
    // One file per photo; repeating the set would only write the same files again.
    auto canvas = exportCanvas(settings, photos.first().job.paperIndex);
    if (!canvas) {
      return tl::unexpected(canvas.error());
    }
    for (qsizetype i = 0; i < photos.size(); ++i) {
      const SheetPhoto& photo = photos[i];
      const auto composed = composePhoto(*photo.bitmap, canvas->size(), photo.job, std::move(assets[i]), kind, settings,
                                         framesOf(environment));
      if (!composed) {
        return tl::unexpected(composed.error());
      }
      if (auto written = drawAndExport(*canvas, *photo.bitmap, *composed, settings, photo.job.photoNumber); !written) {
        return written;
      }
    }
    return {};
  }

  const QString documentName =
      environment.documentName.isEmpty() ? photos.first().job.photoNumber : environment.documentName;
  auto document = openDocument(environment, printerName, photos.first().job.paperIndex, documentName);
  if (!document) {
    return tl::unexpected(document.error());
  }
  const QSize page = (*document)->pageSizePixels();
  QList<PreparedPage> pages;
  for (qsizetype i = 0; i < photos.size(); ++i) {
    const SheetPhoto& photo = photos[i];
    const auto composed = composePhoto(*photo.bitmap, page, photo.job, std::move(assets[i]), kind, settings,
                                         framesOf(environment));
    if (!composed) {
      return tl::unexpected(composed.error());
    }
    auto prepared = prepareForDevice(*photo.bitmap, *composed);
    if (!prepared) {
      return tl::unexpected(prepared.error());
    }
    pages.append(std::move(*prepared));
  }
  return sendPages(**document, pages, repetitions, printerName);
}

} // namespace

ComposeResult ComposeAndPrintSingle(const ComposeEnvironment& environment, const QString& printerName, int paperIndex,
                                    int copies, const QString& folderName, const QString& framePath,
                                    const QString& photoNumber, QImage& photo) {
  if (!environment.settings.AutoExport && copies < 1) {
    return {};
  }
  return composeAndPrint(environment, printerName, {SheetPhoto{&photo, PhotoJob{photoNumber, framePath, folderName, paperIndex}}},
                         ComposerKind::Single, copies);
}

ComposeResult ComposeAndPrintCombined(const ComposeEnvironment& environment, const QString& printerName,
                                      TPrintInfoArray& photos) {
  if (photos.isEmpty() || photos.first().Copies < 1) {
    return {};
  }
  QList<SheetPhoto> sheet;
  for (TPrintInfo& info : photos) {
    sheet.append(SheetPhoto{&info.Bitmap, PhotoJob{info.PhotoNumber, info.FramePath, info.FolderName, info.PaperIndex}});
  }
  return composeAndPrint(environment, printerName, sheet, ComposerKind::Combined, photos.first().Copies);
}
