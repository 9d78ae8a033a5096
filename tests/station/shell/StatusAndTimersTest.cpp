/*
 * Checks four small shell parts without the main window: the status wording, the panel widths, the
 * blink at the end of an import and the registration reminder. The first two are compared at once.
 * The blink and the reminder run on timers, so their tests turn the event loop with qWaitFor until
 * a condition holds or 5000 ms have passed, and then read the panel text or the counters that the
 * callbacks keep.
 */
#include "shell/ImportBlink.h"
#include "shell/RegisterReminder.h"
#include "shell/StationStatusBar.h"
#include "shell/StatusTexts.h"
#include "shell/UploadProgressPanel.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(StatusTexts, FormatsAsTheOperatorReadsThem) {
  // Stages 0, 5 and 6 are dereferenced unchecked, so they must have a text. Version 0 stands for a
  // failed fetch and gives the error wording. Percentages are padded to two digits: 5 becomes
  // "05%", while 100 keeps its three.
  const std::pair<QString, const char*> rows[] = {
      {StatusTexts::localVersion(112), "本地版本号：  112"},
      {StatusTexts::serverVersionNotLoggedIn(), "服务器版本号： 未登录"},
      {StatusTexts::serverVersionFetching(), "服务器版本号： 正在获取"},
      {StatusTexts::serverVersion(115), "服务器版本号： 115"},
      {StatusTexts::serverVersion(0), "网络异常,获取服务器版本号失败"},
      {StatusTexts::folder(QStringLiteral("ABCD0012")), "文件夹: ABCD0012"},
      {StatusTexts::photoCount(37), "照片总数：37"},
      {*StatusTexts::recoveryStage(0), "正在恢复图片"},
      {*StatusTexts::recoveryStage(5), "数据恢复成功"},
      {*StatusTexts::recoveryStage(6), "正在恢复人脸数据"},
      {UploadProgressPanel::progressText(QStringLiteral("ABCD000123.jpg"), 5), " ABCD000123.jpg   上传进度 :  05%"},
      {UploadProgressPanel::progressText(QStringLiteral("a.jpg"), 100), " a.jpg   上传进度 :  100%"},
  };
  for (const auto& [actual, expected] : rows) {
    EXPECT_EQ(actual, QString::fromUtf8(expected));
  }
  // 7 and -1 lie just outside the stages with a text; the empty optional lets a caller tell an
  // unknown stage from a text to show.
  EXPECT_FALSE(StatusTexts::recoveryStage(7).has_value());
  EXPECT_FALSE(StatusTexts::recoveryStage(-1).has_value());
}

TEST(StationStatusBar, PanelsShareTheWidthEvenly) {
  StationStatusBar bar;
  bar.spreadEvenly(1362);
  for (int i = 0; i < kStatusPanelCount; ++i) {
    // Integer division gives each panel 170 pixels; eight of them take 1360 and leave 2 of the
    // 1362 over.
    EXPECT_EQ(bar.panelLabel(static_cast<StatusPanel>(i))->width(), 1362 / 8);
  }
}

// Every batch blinks its end message and leaves it shown, not only the first batch.
TEST(ImportBlink, BlinksThenKeepsTheMessage) {
  StationStatusBar bar;
  ImportBlink blink(&bar, 1);
  QStringList seen;
  // Samples the panel at each tick, so the blank phases of the blink end up in the list as empty
  // strings.
  QObject::connect(blink.timer(), &QTimer::timeout, [&] { seen.append(bar.panelText(StatusPanel::Import)); });
  for (int batch = 0; batch < 2; ++batch) {
    blink.start();
    // The blink stops its own timer when it is done, so an inactive timer marks the end. The
    // second pass restarts the same object, which fails if start() does not begin a full blink
    // again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !blink.timer()->isActive(); }, 5000));
    EXPECT_EQ(bar.panelText(StatusPanel::Import), StatusTexts::importDone());
    EXPECT_GE(seen.count(QString()), 5) << "the message blinked";
    // Emptying both the samples and the panel keeps the second batch from passing on what the
    // first one left behind.
    seen.clear();
    bar.setPanelText(StatusPanel::Import, {});
  }
}

TEST(RegisterReminder, RemindsUntilRegisteredAndRegistersOnOk) {
  bool registered = false;
  int hints = 0;
  int registrations = 0;
  bool answerOk = false;
  // The callbacks are, in order, the registered query, the hint that returns true for OK, and the
  // registration. The hint refers to the reminder being constructed here, which works because it
  // is first called from the timer, after construction.
  RegisterReminder reminder({[&] { return registered; },
                             [&] {
                               ++hints;
                               EXPECT_FALSE(reminder.timer()->isActive()) << "no second reminder while one is open";
                               return answerOk;
                             },
                             [&] {
                               ++registrations;
                               registered = true;
                             }},
                            1);
  reminder.apply();
  ASSERT_TRUE(reminder.timer()->isActive());
  // The timer is stopped while a hint is open, so a second hint proves that Cancel started it
  // again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return hints == 2; }, 5000));
  EXPECT_EQ(registrations, 0);
  EXPECT_TRUE(reminder.timer()->isActive()) << "Cancel: reminded again later";

  // The next hint now returns OK; the registration callback sets the flag, and the timer must stay
  // stopped.
  answerOk = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return registrations == 1; }, 5000));
  EXPECT_FALSE(reminder.timer()->isActive()) << "registered: no more reminders";

  reminder.apply();
  EXPECT_FALSE(reminder.timer()->isActive());
}
