/*
 * Sets the look of the whole application in layers: font substitutions, widget style, default
 * font, palette and, on top, the stylesheet. The stylesheet finds widgets by class, by object name
 * and by dynamic properties such as "role", which the widgets' own code sets. StationStatusBar,
 * for example, names itself "stsbrInfo" and gives its labels the role "status-panel". Renaming
 * either on one side only drops the styling without an error. Several colours stand both in the
 * palette and in the stylesheet and have to be changed together.
 */
#include "shell/StationSkin.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace {

// Names the stations' documents and receipts use map onto the installed CJK face, so text
// never falls back to boxes.
void addFontSubstitutions() {
  // The same family is named again in apply(), so a change of face has to be made in both places.
  const QString cjk = QStringLiteral("WenQuanYi Zen Hei");
  // SimSun and Microsoft YaHei are listed under their Chinese and their English names, because a
  // document may carry either and the lookup goes by the name as written.
  for (const QString& family :
       {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
        QStringLiteral("Tahoma"), QStringLiteral("MS Sans Serif")}) {
    // A substitute counts only where the requested family is missing; an installed Tahoma is still
    // used. Inserting the same pair again adds no second entry.
    QFont::insertSubstitution(family, cjk);
  }
}

// The more specific selector wins wherever it stands, and the later one wins a tie. "TFrameThumb
// QFrame#pnlPage" therefore beats the later "QFrame#pnlPage" and keeps a thumbnail's page panel
// transparent. "QPushButton:disabled" weighs as much as "QPushButton[role="topbar"]" and comes
// later, so the top bar's own disabled rule has to repeat background and border.
// "QFrame#pnlPrintAll QPushButton" outweighs the "print" role through its object name, but sets
// just padding and radius, so the blue stays. A "role" or "compact" value changed after a widget
// was polished shows only once the style is polished again.
const char* const kStyleSheet = R"QSS(
QWidget { color: #1f2933; }
QWidget#TfrmMain, QDialog { background: #eef1f5; }

/* Top bar */
QFrame#pnlTootle { background: #1f2d3d; }
QLabel#lblCaption { color: #ffffff; font-size: 16px; font-weight: bold; letter-spacing: 1px; }
QPushButton[role="topbar"], QPushButton[role="topbar-exit"] {
  background: transparent; color: #d9e2ec; border: none; border-left: 1px solid #2b3c4f;
  font-size: 14px; padding: 0 6px;
}
QPushButton[role="topbar"]:hover { background: #2b3c4f; color: #ffffff; }
QPushButton[role="topbar"]:pressed { background: #36495f; }
QPushButton[role="topbar"]:disabled { background: transparent; color: #5f7186; border: none; border-left: 1px solid #2b3c4f; }
QPushButton[role="topbar-exit"]:hover { background: #c0392b; color: #ffffff; }

/* Group bar */
QFrame#pnlGroup { background: #ffffff; border-bottom: 1px solid #dde3ea; }
QPushButton[role="groupbar"], QPushButton[role="group"] {
  background: #f4f6f9; border: 1px solid #d5dbe3; border-radius: 11px; padding: 1px 8px; font-size: 12px;
}
QPushButton[role="groupbar"]:hover, QPushButton[role="group"]:hover { border-color: #2f80ed; color: #2f80ed; }
QPushButton[role="group"]:checked { background: #2f80ed; border-color: #2f80ed; color: #ffffff; }

/* Thumbnail area */
QFrame#pnlList { background: #e4e9ef; }
TFrameThumb QFrame#pnlTootle, TFrameThumb QFrame#pnlPage, TFrameThumb QFrame#pnlImage { background: transparent; border: none; }
TFrameThumb QLabel#lblFileName { color: #52606d; font-size: 12px; }
TFrameThumb QPushButton { padding: 0; font-size: 12px; border-radius: 3px; }
TFrameThumb QLineEdit#edtcopies { padding: 0; font-size: 12px; border: 1px solid #d5dbe3; border-radius: 3px; background: #ffffff; }
TFrameThumb QComboBox#cbbPaper { font-size: 12px; }
TFrameThumb[compact="true"] QPushButton, TFrameThumb[compact="true"] QLineEdit#edtcopies,
TFrameThumb[compact="true"] QComboBox#cbbPaper, TFrameThumb[compact="true"] QLabel#lblFileName { font-size: 11px; }

/* Command bars */
QFrame#pnlPage { background: #ffffff; border-top: 1px solid #dde3ea; }
QPushButton {
  background: #f4f6f9; border: 1px solid #d5dbe3; border-radius: 4px; padding: 2px 10px; font-size: 13px;
}
QPushButton:hover { background: #eaf2fe; border-color: #2f80ed; color: #1c5fc2; }
QPushButton:pressed { background: #d6e6fd; }
QPushButton:disabled { background: #f4f6f9; border-color: #e3e7ec; color: #a9b4c0; }
QPushButton:checked { background: #2f80ed; border-color: #2f80ed; color: #ffffff; }
QPushButton[role="primary"] { background: #2f80ed; border-color: #2f80ed; color: #ffffff; font-weight: bold; }
QPushButton[role="primary"]:hover { background: #1f6fdc; color: #ffffff; }
QPushButton[role="danger"] { color: #c92a2a; }
QPushButton[role="danger"]:hover { background: #fff0f0; border-color: #e03131; color: #c92a2a; }
QPushButton[role="danger"]:disabled { color: #d9b3b3; }
QPushButton[role="arrow"] { padding: 0; font-size: 16px; font-weight: bold; border-radius: 4px; }

/* Right panel */
QFrame#pnlRight { background: #ffffff; border-left: 1px solid #d5dbe3; }
QFrame[role="card"] { background: #ffffff; border-bottom: 1px solid #e6eaf0; }
QLabel[role="section"] { color: #52606d; font-weight: bold; font-size: 12px; }
QLabel[role="frame-cell"] {
  background: #f7f9fb; border: 1px dashed #cbd3dc; border-radius: 6px;
}
QLabel[role="frame-cell"]:hover { border: 1px solid #2f80ed; }
QLabel[role="placeholder"] { color: #9aa5b1; font-size: 12px; }
QLabel[role="counter"] { color: #e03131; font-weight: bold; font-size: 14px; }
QFrame#pnlPrintInfo, QFrame#pnlLayout, QFrame#pnltool { background: #ffffff; border-bottom: 1px solid #e6eaf0; }
QFrame#pnlPrintAll { background: #f7f9fb; }
QPushButton[role="print"] { background: #2f80ed; border-color: #2f80ed; color: #ffffff; font-weight: bold; font-size: 13px; }
QFrame#pnlPrintAll QPushButton { padding: 0 2px; border-radius: 0; }
QPushButton[role="print"]:hover { background: #1f6fdc; color: #ffffff; }
QPushButton[role="print"]:disabled { background: #a9c7f3; border-color: #a9c7f3; color: #eef4fd; }

QTreeView#lvPrintTask {
  background: #ffffff; alternate-background-color: #f7f9fb; border: none; border-bottom: 1px solid #e6eaf0;
  font-size: 12px;
}
QHeaderView::section {
  background: #f4f6f9; color: #52606d; border: none; border-bottom: 1px solid #dde3ea;
  border-right: 1px solid #e6eaf0; padding: 4px 6px; font-size: 12px;
}

QProgressBar { background: #e6eaf0; border: none; border-radius: 4px; }
QProgressBar::chunk { background: #2f80ed; border-radius: 4px; }
QProgressBar#pbFile::chunk { background: #2fb344; }
QProgressBar#pbOfflineData { border-radius: 0; }

QSlider::groove:horizontal { height: 4px; background: #dde3ea; border-radius: 2px; }
QSlider::sub-page:horizontal { background: #2f80ed; border-radius: 2px; }
QSlider::handle:horizontal {
  width: 14px; margin: -6px 0; border-radius: 7px; background: #ffffff; border: 2px solid #2f80ed;
}
QSlider::sub-page:horizontal:disabled { background: #c3ccd6; }
QSlider::handle:horizontal:disabled { border-color: #c3ccd6; }

QScrollBar:vertical { background: #edf0f4; width: 17px; margin: 0; }
QScrollBar::handle:vertical { background: #c3ccd6; border-radius: 4px; min-height: 30px; margin: 2px 4px; }
QScrollBar::handle:vertical:hover { background: #9aa5b1; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }

QCheckBox, QRadioButton { spacing: 4px; font-size: 12px; }

/* Status bar */
QFrame#stsbrInfo { background: #1f2d3d; }
QLabel[role="status-panel"] {
  color: #c3cfdb; border-right: 1px solid #2f4257; padding: 0 8px; font-size: 12px;
}

/* Menus */
QMenu { background: #ffffff; border: 1px solid #cbd3dc; padding: 4px 0; }
QMenu::item { padding: 7px 28px 7px 30px; font-size: 13px; }
QMenu::item:selected { background: #eaf2fe; color: #1c5fc2; }
QMenu::item:disabled { color: #a9b4c0; }
QMenu::icon { padding-left: 8px; }
QMenu::separator { height: 1px; background: #e6eaf0; margin: 4px 8px; }

/* Dialogs */
QDialog QPushButton { min-width: 72px; min-height: 26px; }
QLineEdit {
  background: #ffffff; border: 1px solid #cbd3dc; border-radius: 4px; padding: 4px 6px; font-size: 13px;
}
QLineEdit:focus { border-color: #2f80ed; }
QLabel#lblHelpInfo { font-size: 14px; }
QTreeView#lvLog {
  background: #ffffff; alternate-background-color: #f7f9fb; border: 1px solid #d5dbe3; font-size: 13px;
  selection-background-color: #d6e6fd; selection-color: #1f2933;
}
QTreeView#lvLog::item, QTreeView#lvPrintTask::item { padding: 4px 4px; border: none; }
QTreeView#lvLog::item:selected { background: #d6e6fd; }
)QSS";

} // namespace

namespace StationSkin {

// The order matters: the style comes before the palette, because switching styles can reset the
// palette, and the stylesheet comes last because its rules override the layers below. Fonts and
// colours that the stylesheet leaves open fall back to what is set here.
void apply(QApplication& app) {
  addFontSubstitutions();
  // The factory returns null for a style it doesn't know; the current style then stays and the
  // remaining layers are still applied. QApplication takes ownership of the style object, so it
  // must not be deleted here.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(fusion);
  }
  // The stylesheet sets sizes and weights but no family, so its text takes the family from this
  // font. The size is in pixels, like the sizes in the stylesheet, and 13 is also what its plain
  // QPushButton rule uses.
  QFont font(QStringLiteral("WenQuanYi Zen Hei"));
  font.setPixelSize(13);
  font.setHintingPreference(QFont::PreferNoHinting);
  QApplication::setFont(font);

  // Starting from the current palette keeps the colours of the roles not named below. Each
  // setColor() call without a group covers the active, inactive and disabled states alike. Window
  // matches the stylesheet's #eef1f5 for the main window and dialogs, Highlight its #2f80ed, and
  // PlaceholderText the #9aa5b1 of the "placeholder" labels.
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, QColor(0xee, 0xf1, 0xf5));
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Highlight, QColor(0x2f, 0x80, 0xed));
  palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0xa5, 0xb1));
  QApplication::setPalette(palette);

  // Set on the application and not on one window, the sheet also reaches windows and dialogs
  // created later.
  app.setStyleSheet(QString::fromUtf8(kStyleSheet));
}

} // namespace StationSkin
