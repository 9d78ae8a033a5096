/*
 * Fills the log with sample entries of successes and failures, shows the log window with the
 * station's skin and saves a picture of it, failing only if that cannot be written.
 */
#include "OperationLog.h"
#include "ScriptedPrompter.h"
#include "shell/StationSkin.h"
#include "StationTestSupport.h"
#include "shell/TfrmLog.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <gtest/gtest.h>

// Renders the windows the operator looks at all day into PNG files in the build folder, so
// every change to layout or skin can be looked at.
namespace {

// Creates the folder first, since saving a pixmap does not create missing folders.
QString screenshotPath(const QString& name) {
  QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
  return QStringLiteral(ORTIVO_SCREENSHOT_DIR "/") + name;
}

class Screenshots : public StationTest {};

} // namespace

TEST_F(Screenshots, LogWindow) {
  StationSkin::apply(*qApp);
  SetLogEnabledQuery([] { return true; });
  EditClientConfig([](TClientConfig& config) { config.EnableSystemLog = true; });
  int second = 0;
  // Each call moves the clock on by 47 seconds: 08:30:00, 08:30:47, 08:31:34 and so on. Fixed
  // times keep the real time of a run out of the picture.
  SetLogClock([&] { return QDateTime(QDate(2024, 6, 12), QTime(8, 30, 0).addSecs(47 * second++)); });
  const struct {
    const char* action;
    const char* nodes;
    quint8 success;
  } entries[] = {
      {"开机自动运行：禁用 -> 启用", "操作成功 ", 1},
      {"导入照片：ABCD24061200012，共 36 张", "操作成功 ", 1},
      {"登录 ：通讯异常！", "操作失败 网络异常!", 0},
      {"手动切换为离线模式", "操作成功 ", 1},
      {"打印照片 ABCD000153.jpg 6 x 8 x 2", "操作成功 ", 1},
      {"打印任务结束", "操作成功 ", 1},
      {"上传照片 ABCD000154.jpg", "操作失败 网络异常!", 0},
      {"打印价格：4 x 6 -> 25", "操作成功 ", 1},
  };
  for (const auto& entry : entries) {
    AddLog(QString::fromUtf8(entry.action), QString::fromUtf8(entry.nodes), entry.success);
  }
  ScriptedPrompter prompter;
  TfrmLog window(prompter);
  window.show();
  // Gives the window a chance to finish its layout before it is grabbed.
  QApplication::processEvents();
  const QPixmap shot = window.grab();
  ASSERT_TRUE(shot.save(screenshotPath(QStringLiteral("TfrmLog.png"))));
}
