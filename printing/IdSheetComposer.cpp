#include "IdSheetComposer.h"

#include "BitmapDrawing.h"
#include "OutlinedText.h"
#include "PhotoGeometry.h"
#include "PhotoLoader.h"
#include "PrinterBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

namespace {

const QString kNoFit = QStringLiteral("证件照尺寸大于纸张可用区域，无法排版，请修改模板或纸张");
const QString kNoPhotos = QStringLiteral("没有可打印的证件照");

QImage loadQrPicture(const IdSheetPhoto& photo, const IdSheetTexts& texts) {
  if (!photo.qrPath.isEmpty() && QFileInfo::exists(photo.qrPath)) {
    if (auto own = DecodeImageFile(photo.qrPath)) {
      return *own;
    }
  }
  if (!texts.fallbackQrPath.isEmpty() && QFileInfo::exists(texts.fallbackQrPath)) {
    if (auto fallback = DecodeImageFile(texts.fallbackQrPath)) {
      return *fallback;
    }
  }
  return {};
}

// The frame is laid out against the photo as it stood before any turn to fit the cell.
void drawFrame(QPainter& cell, const QString& framePath, QSize photoBeforeTurn, bool photoTurned, QSize cellSize) {
  if (framePath.isEmpty() || !QFileInfo::exists(framePath)) {
    return;
  }
  auto decoded = DecodeImageFile(framePath);
  if (!decoded) {
    return;
  }
  QImage frame = *decoded;
  const bool sameOrientation = IsLandscape(frame.size()) == IsLandscape(photoBeforeTurn);
  int turns = 0;
  if (!photoTurned) {
    turns = sameOrientation ? 0 : 1;
  } else {
    turns = sameOrientation ? 1 : 2;
  }
  for (int i = 0; i < turns; ++i) {
    RotateBitmap90(frame);
  }
  DrawBitmapScaled(frame, cell, QRectF(0, 0, cellSize.width(), cellSize.height()));
}

OutlinedTextStyle textStyle(const QString& font, const QColor& colour, double emSize) {
  OutlinedTextStyle style;
  style.fontName = font;
  style.emSize = emSize;
  style.fillColour = colour;
  style.outlineColour = Qt::red;
  style.outlinePasses = 2;
  return style;
}

// QR code and texts inside the photo, over its bottom.
void drawQrInside(QPainter& cell, const QImage& qr, const IdSheetGeometry& g, int dpi, double scale,
                  const IdSheetTexts& texts, const QString& number, const QString& date) {
  const int a = MillimetresToPixels(3, dpi);
  const int b = MillimetresToPixels(6, dpi);
  const int q = g.qrSide;
  const int leftSteps = texts.textLeftMargins / 100;
  const int bottomSteps = texts.textBottomMargins / 100;
  const int qrY = g.th - q - b * (bottomSteps + 1);
  if (!qr.isNull()) {
    DrawBitmapScaled(qr, cell, QRectF(g.tw - q - a * (leftSteps + 1), qrY, q, q));
  }
  const double em = texts.fontSizeScale * 65 / 100 * scale;
  const int o = a * leftSteps + a;
  QRectF box(o, qrY + q - MillimetresToPixels(3, dpi), g.tw - 2 * o, 100 * scale);
  const QRectF infoBounds = DrawOutlinedText(cell, texts.info, box, false, TextAlignment::Near,
                                             textStyle(texts.infoFont, texts.infoColor, em));
  box.translate(0, MillimetresToPixels(2, dpi) + qRound(infoBounds.height()) + MillimetresToPixels(2, dpi) * bottomSteps);
  const OutlinedTextStyle idStyle = textStyle(texts.idFont, texts.idColor, em);
  DrawOutlinedText(cell, date, box, false, TextAlignment::Near, idStyle);
  DrawOutlinedText(cell, number, box, false, TextAlignment::Far, idStyle);
}

// A photo turned into the cell has its bottom edge on the cell's left: the texts run down
// that edge, turned with the photo, the date line nearest the edge and the info line beside
// it, with the QR code next to them at the cell's bottom. A turned line grows from its box
// towards the edge, so the box stands one line height further in: the margin is then kept
// between the edge and the letters' feet instead of the letters hanging out of the cell.
void drawQrInsideTurned(QPainter& cell, const QImage& qr, const IdSheetGeometry& g, int dpi, double scale,
                        const IdSheetTexts& texts, const QString& number, const QString& date) {
  const int a = MillimetresToPixels(4, dpi);
  const int b = MillimetresToPixels(6, dpi);
  const int q = g.qrSide;
  const int leftSteps = texts.textLeftMargins / 100;
  const int bottomSteps = texts.textBottomMargins / 100;
  const double em = texts.fontSizeScale * 65 / 100 * scale;
  QFont probe(texts.idFont.trimmed().isEmpty() ? QStringLiteral("Arial") : texts.idFont);
  probe.setBold(true);
  probe.setPixelSize(qMax(1, qRound(em)));
  const double lineHeight = QFontMetricsF(probe).height();
  const double firstLeft = a * (leftSteps + 1);
  QRectF box(firstLeft + lineHeight, (texts.textBottomMargins / 10) * b + b, g.th - (leftSteps * b + b) * 2, 100 * scale);
  const OutlinedTextStyle idStyle = textStyle(texts.idFont, texts.idColor, em);
  const QRectF dateBounds = DrawOutlinedText(cell, date, box, true, TextAlignment::Near, idStyle);
  DrawOutlinedText(cell, number, box, true, TextAlignment::Far, idStyle);
  box.translate(MillimetresToPixels(2, dpi) + qRound(dateBounds.height()) + MillimetresToPixels(2, dpi) * bottomSteps, 0);
  DrawOutlinedText(cell, texts.info, box, true, TextAlignment::Near, textStyle(texts.infoFont, texts.infoColor, em));
  if (!qr.isNull()) {
    const double x = firstLeft + MillimetresToPixels(3, dpi) * bottomSteps + MillimetresToPixels(0.5, dpi);
    DrawBitmapScaled(qr, cell, QRectF(x, g.th - q - b * (bottomSteps + 1), q, q));
  }
}

// The printer's own lettering of the lines beside a QR code below the photo: a plain font
// of 40 dots (80 above 301 dpi, 60 at exactly 96 dpi) scaled by FontSizeScale, written four
// times in red two dots off to each side and once in its colour on top. Returns the y where
// the next line starts.
double drawDeviceLine(QPainter& page, const QString& text, const QString& fontName, const QColor& colour, double x,
                      double y, int dpi, int fontSizeScale) {
  const int base = dpi == 96 ? 60 : (dpi <= 301 ? 40 : 80);
  QFont font(fontName.trimmed().isEmpty() ? QStringLiteral("Arial") : fontName);
  font.setPixelSize(qMax(1, base * fontSizeScale / 100));
  font.setWeight(QFont::Normal);
  const QFontMetricsF metrics(font);
  page.save();
  page.setFont(font);
  const QPointF baseline(x, y + metrics.ascent());
  page.setPen(Qt::red);
  for (const QPointF offset : {QPointF(-2, 0), QPointF(2, 0), QPointF(0, -2), QPointF(0, 2)}) {
    page.drawText(baseline + offset, text);
  }
  page.setPen(colour);
  page.drawText(baseline, text);
  page.restore();
  return y + metrics.height() + 10;
}

// QR code below the photo, with the info, number and date lines beside it.
void drawQrBelow(QPainter& sheet, const QImage& qr, QPoint cellTopLeft, const IdSheetGeometry& g, int dpi,
                 bool forPrint, double scale, const IdSheetTexts& texts, const QString& number, const QString& date) {
  const QRect square(cellTopLeft.x(), cellTopLeft.y() + g.th, g.qrSide, g.qrSide);
  // Long texts stop at the cell's edge instead of running under the next cell's QR code.
  sheet.save();
  sheet.setClipRect(QRect(cellTopLeft.x(), square.top(), g.tw, g.pitchY - g.th));
  if (!qr.isNull()) {
    DrawBitmapScaled(qr, sheet, QRectF(square));
  }
  const double lineGap = ((texts.textBottomMargins / 10) * 10 + 10) * scale;
  const double em = texts.fontSizeScale * 40 / 100 * scale;
  double y = ((texts.textBottomMargins / 10) * 10 + 10) * scale + square.top();
  const double x = square.right() + 1 + 10 * scale;
  const double width = cellTopLeft.x() + g.tw - x;
  const struct {
    const QString& text;
    const QString& font;
    const QColor& colour;
  } lines[] = {{texts.info, texts.infoFont, texts.infoColor},
               {number, texts.idFont, texts.idColor},
               {date, texts.infoFont, texts.infoColor}};
  for (const auto& line : lines) {
    if (forPrint) {
      y = drawDeviceLine(sheet, line.text, line.font, line.colour, x, y, dpi, texts.fontSizeScale);
      continue;
    }
    const QRectF bounds = DrawOutlinedText(sheet, line.text, QRectF(x, y, qMax(width, 1.0), g.qrSide), false,
                                           TextAlignment::Near, textStyle(line.font, line.colour, em));
    y += qRound(bounds.height()) + lineGap;
  }
  sheet.restore();
}

QImage drawCell(const IdSheetRequest& request, const IdSheetPhoto& photo, const IdSheetGeometry& g, bool* turnedOut,
                QSize* photoSizeOut) {
  QString source = photo.path;
  if (!request.forPrint && QFileInfo::exists(IdSheetThumbnailPath(photo.path))) {
    source = IdSheetThumbnailPath(photo.path);
  }
  QImage cell(g.tw, g.th, QImage::Format_RGB32);
  cell.fill(Qt::white);
  // Decoded only as large as the cell it covers; a 24-megapixel photo for a 35 x 45 mm cell
  // needs a few hundred thousand pixels.
  auto loaded = LoadPhotoForPrint(source, photo.rotation, photo.colorTemplateIndex, [&g](QSize units) {
    return IsLandscape(units) != g.cellLandscape() ? QSize(g.th, g.tw) : QSize(g.tw, g.th);
  });
  if (!loaded) {
    return {};
  }
  QImage picture = std::move(*loaded);
  // Orientation from the full size: a nearly square photo must not change sides by rounding.
  *photoSizeOut = PhotoUnits(picture);
  ClearPhotoUnits(picture);
  const bool turned = IsLandscape(*photoSizeOut) != g.cellLandscape();
  if (turned) {
    RotateBitmap90(picture);
  }
  *turnedOut = turned;
  QPainter painter(&cell);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(CoverBox(picture.width(), picture.height(), g.tw, g.th), picture);
  drawFrame(painter, photo.framePath, *photoSizeOut, turned, cell.size());
  return cell;
}

} // namespace

QString IdSheetThumbnailPath(const QString& photoPath) {
  const QFileInfo info(photoPath);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral("_t.jpg"));
}

IdSheetPage ComposeIdSheet(const IdSheetRequest& request) {
  IdSheetPage page;
  page.geometry = ComputeIdSheetGeometry(request.thumbTemplate, request.page, request.dpi, request.qr);
  page.sheet = QImage(request.page.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  page.sheet.fill(Qt::white);
  const IdSheetGeometry& g = page.geometry;
  if (g.cellsPerPage() == 0) {
    page.status = kNoFit;
    return page;
  }
  page.pageCount = IdSheetPageCount(static_cast<int>(request.photos.size()), g.cellsPerPage());
  const QList<int> cellPhotos = IdSheetCellPhotos(request.pageIndex, g.cellsPerPage(),
                                                  static_cast<int>(request.photos.size()), request.autoFill);
  if (cellPhotos.isEmpty()) {
    page.status = kNoPhotos;
    return page;
  }
  const QString date = (request.texts.date.isValid() ? request.texts.date : QDate::currentDate())
                           .toString(QStringLiteral("yyyy-MM-dd"));
  QPainter sheet(&page.sheet);
  sheet.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int i = 0; i < cellPhotos.size(); ++i) {
    const int column = i % g.columns;
    const int row = i / g.columns;
    const QPoint origin = g.cellOrigin(column, row);
    const IdSheetPhoto& photo = request.photos.at(cellPhotos.at(i));
    page.cells.append(IdSheetCell{QRect(origin, QSize(g.tw, g.th)), cellPhotos.at(i)});
    bool turned = false;
    QSize photoSize;
    QImage cell = drawCell(request, photo, g, &turned, &photoSize);
    if (cell.isNull()) {
      continue; // a missing or unreadable photo leaves its cell white
    }
    if (request.qr.print) {
      const QImage qr = loadQrPicture(photo, request.texts);
      if (request.qr.mode == IdQrMode::Below) {
        drawQrBelow(sheet, qr, origin, g, request.dpi, request.forPrint, request.textScale, request.texts, photo.number,
                    date);
      } else {
        QPainter cellPainter(&cell);
        (turned ? drawQrInsideTurned : drawQrInside)(cellPainter, qr, g, request.dpi, request.textScale, request.texts,
                                                     photo.number, date);
      }
    }
    sheet.drawImage(origin, cell);
  }
  return page;
}

tl::expected<void, QString> PrintIdSheet(PrinterBackend& backend, const QString& printer, const IdSheetPage& page) {
  if (page.cells.isEmpty()) {
    return tl::make_unexpected(page.status.isEmpty() ? kNoPhotos : page.status);
  }
  std::unique_ptr<IPrintDocument> document = backend.beginDocument(printer, QStringLiteral("证件照"), 1);
  if (!document || document->painter() == nullptr) {
    return tl::make_unexpected(QStringLiteral("无法打开打印机 %1").arg(printer));
  }
  const QSize target = document->pageSizePixels();
  SendBitmapToDevice(*document->painter(), DeviceRect{0, 0, target.width(), target.height()}, page.sheet);
  if (!document->finish()) {
    return tl::make_unexpected(QStringLiteral("打印机 %1 未接受证件照").arg(printer));
  }
  return {};
}
