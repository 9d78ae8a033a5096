#include "StationSkin.h"
#include "StationTestSupport.h"
#include "TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <gtest/gtest.h>

// Renders the windows the operator looks at all day into PNG files in the build folder, so
// every change to layout or skin can be looked at.
namespace {

QString screenshotPath(const QString& name) {
  QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
  return QStringLiteral(ORTIVO_SCREENSHOT_DIR "/") + name;
}

void grabMainWindow(const QSize& size, const QString& name) {
  StationSkin::apply(*qApp);
  TfrmMain window;
  window.FormCreate();
  window.resize(size);
  window.show();
  QApplication::processEvents();
  const QPixmap shot = window.grab();
  ASSERT_EQ(shot.size(), size);
  ASSERT_TRUE(shot.save(screenshotPath(name)));
  window.hide();
}

class Screenshots : public StationTest {};

} // namespace

TEST_F(Screenshots, MainWindowAtDesignSize) {
  grabMainWindow(QSize(1362, 851), QStringLiteral("TfrmMain-1362x851.png"));
}

TEST_F(Screenshots, MainWindowFullHd) {
  grabMainWindow(QSize(1920, 1080), QStringLiteral("TfrmMain-1920x1080.png"));
}
