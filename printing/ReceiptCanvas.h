#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QPainter;

// Draws a receipt as lines of text on a page of a receipt printer, in device pixels. A pen
// position moves down the page: a line puts its text with the top-left corner at (x, y) and
// moves y by the text's height plus 5. Sizes are font sizes in points at the device's
// resolution; the face is the default one (fontconfig supplies the Chinese glyphs).
// Used by one thread while its document is open.
// One text of a receipt as it was placed: top-left corner in device pixels, size in points.
struct ReceiptText {
  int x = 0;
  int y = 0;
  int pointSize = 0;
  QString text;
};

class ReceiptCanvas final {
public:
  // width: the page width, measured once, that centred text is placed in.
  ReceiptCanvas(QPainter& painter, int width);

  void setFontSize(int points);
  [[nodiscard]] int textWidth(const QString& text) const;
  [[nodiscard]] int textHeight(const QString& text) const;

  // Draws the text at (x, y) without moving the pen.
  void drawAt(int x, const QString& text);
  // Draws the text at (x, y), then y += its height + 5.
  void line(int x, const QString& text);
  // A line whose x centres the text in the page width (rounded toward zero).
  void centredLine(const QString& text);
  [[nodiscard]] QPainter& painter() { return m_painter; }
  // Every text drawn so far, in drawing order.
  [[nodiscard]] const QList<ReceiptText>& drawn() const { return m_drawn; }

  void advance(int pixels) { m_y += pixels; }
  [[nodiscard]] int y() const { return m_y; }

  // The common head: caption, receipt name, device and time, centred.
  void head(const QString& receiptName, const QString& caption, const QString& machineName, const QString& time);
  // The separator line of 40 hyphens at x = 0.
  void separator();
  // The common foot: telephone, advertisement, and the address drawn without moving the
  // pen. Returns the height of the address text, which each receipt advances by.
  int foot(const QString& tel, const QString& advertisement, const QString& address);
  // The final mark at x = -1, after which the document ends.
  void finish();

private:
  QPainter& m_painter;
  int m_width;
  int m_y = 0;
  QFont m_font;
  QList<ReceiptText> m_drawn;
};
