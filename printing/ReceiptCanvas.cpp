/*
 * Lays a receipt out from top to bottom on a painter, with m_y as the top of the next line. Text
 * goes through drawAt(), which paints it and also records position, size and text in m_drawn.
 * line() then moves m_y down, so calls must come in printing order, and a font size set by one
 * part stays in force for the next.
 */
#include "ReceiptCanvas.h"

#include <QFontMetrics>
#include <QPainter>

ReceiptCanvas::ReceiptCanvas(QPainter& painter, int width) : m_painter(painter), m_width(width) {
  m_painter.setPen(Qt::black);
  m_painter.setBackgroundMode(Qt::TransparentMode);
  m_font = m_painter.font();
}

void ReceiptCanvas::setFontSize(int points) {
  m_font.setPointSize(points);
  m_painter.setFont(m_font);
}

int ReceiptCanvas::textWidth(const QString& text) const { return m_painter.fontMetrics().horizontalAdvance(text); }

int ReceiptCanvas::textHeight(const QString& /*text*/) const { return m_painter.fontMetrics().height(); }

void ReceiptCanvas::drawAt(int x, const QString& text) {
  // drawText places the baseline; the receipt's positions are top-left corners.
  m_painter.drawText(x, m_y + m_painter.fontMetrics().ascent(), text);
  m_drawn.append({x, m_y, m_font.pointSize(), text});
}

// Moves on by the font height plus 5 units: a height of 20 advances m_y by 25. Empty text takes
// the same space.
void ReceiptCanvas::line(int x, const QString& text) {
  drawAt(x, text);
  m_y += textHeight(text) + 5;
}

// Text of 80 on a width of 200 starts at 60; text wider than the receipt starts at a negative x
// and overhangs both sides.
void ReceiptCanvas::centredLine(const QString& text) { line((m_width - textWidth(text)) / 2, text); }

void ReceiptCanvas::head(const QString& receiptName, const QString& caption, const QString& machineName,
                         const QString& time) {
  setFontSize(14);
  centredLine(caption);
  setFontSize(12);
  centredLine(receiptName);
  setFontSize(9);
  centredLine(QStringLiteral("设备：") + machineName);
  centredLine(QStringLiteral("时间：") + time);
}

void ReceiptCanvas::separator() { line(0, QString(40, u'-')); }

int ReceiptCanvas::foot(const QString& tel, const QString& advertisement, const QString& address) {
  setFontSize(8);
  line(5, QStringLiteral("联系电话: ") + tel);
  line(5, advertisement);
  const QString addressLine = QStringLiteral("地址：") + address;
  // Drawn without advancing, so m_y stays at the top of the address line and the returned height
  // tells the caller how far that line reaches below it.
  drawAt(5, addressLine);
  return textHeight(addressLine);
}

void ReceiptCanvas::finish() { drawAt(-1, QStringLiteral(".")); }
