/*
 * Builds the real main window and checks its captions, layout, commands, start and end sequences
 * and its handling of worker messages, along with the help window and Qt's own translations. A
 * test feeds behaviour in through constructor options, hooks and numbered step lists, and reads
 * results back from the widgets, the window state and the recorded prompts. Hooks and steps have
 * to be in place before the FormCreate, show, message or menu action that uses them. Commands are
 * bound in FormCreate, so tests that trigger a menu call it first.
 */
#include "shell/CommandSlots.h"
#include "shell/MainWindowTexts.h"
#include "MessagePort.h"
#include "ScriptedPrompter.h"
#include "shell/StationStatusBar.h"
#include "shell/TfrmExit.h"
#include "shell/TfrmHelp.h"
#include "StationTestSupport.h"
#include "shell/TfrmMain.h"
#include "shell/QtTranslations.h"
#include "shell/ThumbArea.h"
#include "shell/TrayController.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Clicks OK in the next exit dialog, as an operator who knows the password would.
void acceptNextExitDialog() {
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TfrmExit*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
  });
}

class TfrmMainTest : public StationTest {};

struct Caption {
  const char* name;
  const char* text;
};

} // namespace

TEST_F(TfrmMainTest, EveryControlIsThereWithItsCaption) {
  TfrmMain window;
  // FormCreate is not called here, so the captions have to come from construction alone. The three
  // print buttons carry a count, which starts at 0.
  const Caption captions[] = {
      {"btnThridProgram", "三方程序"},  {"btnSet", "设置"},          {"btnNetState", "联网/脱机"},
      {"btnLogin", "登录/注册"},        {"btnExitWindows", "退出"},    {"btnFolder", "监控文件夹"},
      {"btnAddGroup", "添加分组"},      {"btnDelGroup", "删除分组"},   {"btnAll", "全部照片"},
      {"btnImport", "导入"},            {"btnSelectAll", "全选/反选"}, {"btnPrevPage", "上页"},
      {"btnNext", "下页"},              {"btnLRotate", "左旋"},        {"btnRRotate", "右旋"},
      {"btnAddToGroup", "添加到组"},    {"btnDelete", "删除"},         {"btnSearch", "照片查找"},
      {"btnPrintThumb", "打印证照"},    {"btnPrintAccounts", "打印应收单"},
      {"btnPrintCurrentPage", "打印整页 (0)"}, {"btnPrintBookMark", "打印书签 (0)"},
      {"btnPrintSelect", "打印选中 (0)"},      {"btnReset", "复原"},
  };
  for (const Caption& c : captions) {
    const auto* button = window.findChild<QPushButton*>(QString::fromLatin1(c.name));
    ASSERT_NE(button, nullptr) << c.name;
    EXPECT_EQ(button->text(), QString::fromUtf8(c.text)) << c.name;
  }
  const Caption boxes[] = {{"chkPrintQrcode", "打印二维码"},
                           {"chkOnlyPrintDownloadReceipt", "仅打印下载单"},
                           {"chkPrintDownloadReceipt", "打印下载单"}};
  for (const Caption& c : boxes) {
    const auto* box = window.findChild<QCheckBox*>(QString::fromLatin1(c.name));
    ASSERT_NE(box, nullptr) << c.name;
    EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
  }
  // The number of pictures is kept both in the object name and in the Tag property. A missing
  // property reads as 0 and so fails the comparison.
  for (int layout : {1, 2, 4, 8, 9, 16, 25, 36}) {
    const auto* radio = window.findChild<QRadioButton*>(QStringLiteral("rb%1").arg(layout));
    ASSERT_NE(radio, nullptr) << layout;
    EXPECT_EQ(radio->property("Tag").toInt(), layout);
  }
  // Looked up as plain widgets, because just the presence of the name matters here and the types
  // differ.
  for (const char* name :
       {"pnlTootle", "imgIcon", "lblCaption", "pnlThumbList", "pnlGroup", "pnlGroupBtton", "pnlList", "sScrollBar",
        "pnlPage", "pnlRight", "pnlFrame", "img1", "img2", "img3", "img4", "btnPrevFrame", "btnNextFrame",
        "lvPrintTask", "pnlFTP", "pbFTPTrans", "lblUpload", "pbFile", "pnlAdjust", "pnlColorTemplate",
        "lblColorTemplate", "btnColorPrev", "btnColorNext", "btn3", "btn6", "tckbrRed", "tckbrGreen", "tckbrBlue",
        "tckbrConstrast", "tckbrBrightness", "lblR", "lblBrightness", "pnlPrintInfo", "lbl4x6", "lbl5x7", "lbl6x8",
        "lbl6x9", "lbl4x8", "pnlLayout", "pnltool", "pnlPrintAll", "pbOfflineData", "stsbrInfo"}) {
    EXPECT_NE(window.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  }
  // The window is not shown, so isVisible would be false for every control. isVisibleTo asks
  // whether the control would appear once the window does.
  EXPECT_FALSE(window.ui().top.btnFolder->isVisibleTo(&window));
  EXPECT_FALSE(window.ui().thumbs.btnAddToGroup->isVisibleTo(&window));
  EXPECT_FALSE(window.ui().pbOfflineData->isVisibleTo(&window));
  EXPECT_EQ(window.ui().right.lbl4x8->text(), QStringLiteral("0"));
}

TEST_F(TfrmMainTest, LaysOutTheSpecifiedSizes) {
  TfrmMain window;
  // This is the design size, at which the parts keep their full measures.
  window.resize(1362, 851);
  window.show();
  // Lets pending layout work finish before the geometry is read.
  QApplication::processEvents();
  const MainWindowUi& ui = window.ui();
  EXPECT_EQ(ui.top.pnlTootle->height(), 35);
  EXPECT_EQ(ui.top.btnExitWindows->width(), 130);
  // QRect::right() is the last pixel inside, left + width - 1, hence the minus one; bottom() below
  // follows the same rule.
  EXPECT_EQ(ui.top.btnExitWindows->geometry().right(), ui.top.pnlTootle->width() - 1) << "right-aligned";
  EXPECT_EQ(ui.thumbs.pnlGroup->height(), 30);
  EXPECT_EQ(ui.thumbs.pnlPage->height(), 35);
  EXPECT_EQ(ui.right.pnlRight->width(), 370);
  EXPECT_EQ(ui.right.pnlFrame->height(), 225);
  EXPECT_EQ(ui.right.pnlFTP->height(), 93);
  EXPECT_EQ(ui.right.pnlAdjust->height(), 191);
  EXPECT_EQ(ui.right.pnlPrintInfo->height(), 35);
  EXPECT_EQ(ui.stsbrInfo->height(), 24);
  EXPECT_EQ(ui.pbOfflineData->maximumHeight(), 12);
  EXPECT_GT(ui.right.lvPrintTask->height(), 60) << "the task list keeps room at the design size";
  EXPECT_EQ(ui.stsbrInfo->geometry().bottom(), window.height() - 1);
  for (int i = 0; i < kStatusPanelCount; ++i) {
    const QLabel* panel = ui.stsbrInfo->panelLabel(static_cast<StatusPanel>(i));
    // Each panel is 170 wide and they stand edge to edge, so panel 3 begins at 510.
    EXPECT_EQ(panel->geometry(), QRect(i * (1362 / 8), 0, 1362 / 8, 24)) << "panel " << i;
  }
}

// Ticking "打印二维码" without the default QR picture says once what will be printed.
TEST_F(TfrmMainTest, TheQrBoxExplainsAMissingQrPictureOnce) {
  // Declared before the window because the options hold a pointer to it, so it must outlive the
  // window.
  ScriptedPrompter prompter;
  MainWindowOptions options;
  options.prompter = &prompter;
  TfrmMain window(options);
  window.FormCreate();
  QCheckBox* box = window.ui().right.chkPrintQrcode;
  // Starting unticked, the three clicks go on, off, on. The box is thus ticked twice, yet one
  // explanation is expected.
  box->setChecked(false);
  for (int i = 0; i < 3; ++i) {
    box->click();
  }
  ASSERT_EQ(prompter.shown.size(), 1);
  EXPECT_TRUE(prompter.shown.first().text.contains(QStringLiteral("qrcode.bmp")));
  EXPECT_TRUE(window.ui().menus.mniPrintSet->isEnabled()) << "打印机属性 is bound";
}

TEST_F(TfrmMainTest, CommandsOfAbsentDialogsShowDisabledUntilBound) {
  TfrmMain window;
  window.FormCreate();
  const MainMenusUi& m = window.ui().menus;
  for (QAction* later : {m.mniSendOffline}) {
    EXPECT_FALSE(later->isEnabled()) << later->objectName().toStdString();
  }
  EXPECT_TRUE(window.ui().top.btnThridProgram->isEnabled());
  // The account area binds the net and login menus; a registered station offers no registration.
  EXPECT_FALSE(m.mniRegister->isEnabled());
  for (QAction* own : {m.mniConfig, m.mniReport, m.mniWifi, m.mniConnected, m.mniLogin, m.mnioffline, m.mniLog, m.mniClose, m.mniReStart, m.mniShuntDown, m.mniHelp, m.mniMin, m.mniShow, m.mniExit}) {
    EXPECT_TRUE(own->isEnabled()) << own->objectName().toStdString();
  }
  EXPECT_FALSE(m.mniLocal->isVisible());

  int opened = 0;
  // The command is already enabled at this point; the new handler must run exactly once for a
  // trigger.
  window.commands().bind(m.mniWifi, [&] { ++opened; });
  EXPECT_TRUE(m.mniWifi->isEnabled());
  m.mniWifi->trigger();
  EXPECT_EQ(opened, 1);
  // A command that is not allowed ignores the trigger although a handler is still bound, so the
  // count stays at 1.
  window.commands().setAllowed(m.mniWifi, false);
  m.mniWifi->trigger();
  EXPECT_EQ(opened, 1);
}

TEST_F(TfrmMainTest, SequencesRunInStepOrderAndFirstShowOnlyOnce) {
  MainWindowOptions options;
  // Fixes the answer, so the test does not depend on whether the desktop has a notification area.
  options.trayAvailable = [] { return true; };
  TfrmMain window(options);
  QStringList ran;
  // Steps are added as 24, 1, 24 and must run as 1, 24, 24b: sorted by number, with equal numbers
  // in the order they were added.
  window.createSteps().add(24, QStringLiteral("catalogues"), [&] { ran.append(QStringLiteral("24")); });
  window.createSteps().add(1, QStringLiteral("database"), [&] { ran.append(QStringLiteral("1")); });
  window.createSteps().add(24, QStringLiteral("templates"), [&] { ran.append(QStringLiteral("24b")); });
  int firstShows = 0;
  window.showSteps().add(1, QStringLiteral("reminder"), [&] { ++firstShows; });
  window.FormCreate();
  // The second call must run no step; otherwise the list would hold more than three entries.
  window.FormCreate();
  EXPECT_EQ(ran, (QStringList{QStringLiteral("1"), QStringLiteral("24"), QStringLiteral("24b")}));

  window.show();
  // The start-up sequence needs the event loop, so its end is awaited before the window is hidden.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.state().startupDone; }, 2000));
  // Hiding and restoring shows the window a second time, which is the case that could repeat the
  // start-up steps.
  window.tray().hideToBackground();
  window.ui().menus.mniShow->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.tray().iconShown());
  EXPECT_EQ(firstShows, 1) << "restoring from the notification area runs no start-up dialog again";
}

TEST_F(TfrmMainTest, WorkerMessagesReachTheShellOnTheUiThread) {
  TfrmMain window;
  // This number becomes the maximum of the progress bar, and the batches announced to the second
  // hook must add up to it.
  window.hooks().messages.photosToRestore = [] { return 40; };
  int batches = 0;
  window.hooks().messages.addRecoveryBatch = [&](int count) { batches += count; };
  window.show();
  // The port is created on the UI thread; the worker does no more than send through it.
  MessagePort* port = window.createPort();

  // A QThread must not be destroyed while it runs, so the test goes on after the worker has
  // finished.
  std::unique_ptr<QThread> worker(QThread::create([port] {
    port->send(WindowMessage::WM_RECOVER_STAGE, 0, MessagePayload::fromNumber(0));
  }));
  worker->start();
  // Waiting with qWaitFor keeps the UI thread handling events. A blocking wait() would keep it
  // from handling anything the worker hands over to it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 5000));
  StationStatusBar* status = window.ui().stsbrInfo;
  EXPECT_EQ(status->panelText(StatusPanel::Recovery), QStringLiteral("正在恢复图片"));
  EXPECT_TRUE(window.ui().pbOfflineData->isVisible());
  EXPECT_EQ(window.ui().pbOfflineData->maximum(), 40);
  // Counts photos and not calls, so it holds however the 40 are split into batches.
  EXPECT_EQ(batches, 40);

  // Sent from the UI thread, a message is handled before send returns, so the results can be
  // checked without waiting.
  port->send(WindowMessage::WM_RECOVER_STAGE, 0, MessagePayload::fromNumber(9));
  EXPECT_EQ(status->panelText(StatusPanel::Recovery), QStringLiteral("正在恢复图片")) << "unknown stage ignored";
  port->send(WindowMessage::WM_RECOVER_STAGE, 0, MessagePayload::fromNumber(5));
  EXPECT_EQ(status->panelText(StatusPanel::Recovery), QStringLiteral("数据恢复成功"));
  EXPECT_FALSE(window.ui().pbOfflineData->isVisible());

  // With 0 as the first parameter the payload is the server's version number, and a version of 0
  // means that it could not be fetched.
  port->send(WindowMessage::WM_UPDATE_CHECK, 0, MessagePayload::fromNumber(0));
  EXPECT_EQ(status->panelText(StatusPanel::ServerVersion), QStringLiteral("网络异常,获取服务器版本号失败"));
  port->send(WindowMessage::WM_UPDATE_CHECK, 0, MessagePayload::fromNumber(131));
  EXPECT_EQ(status->panelText(StatusPanel::ServerVersion), QStringLiteral("服务器版本号： 131"));
}

TEST_F(TfrmMainTest, FinishedUpdateClosesTheWindowOnYes) {
  ScriptedPrompter prompter;
  // Answers the restart question with Yes.
  prompter.answers = {true};
  MainWindowOptions options;
  options.prompter = &prompter;
  TfrmMain window(options);
  // Accepts whatever the exit dialog holds, so clicking OK without typing is enough.
  window.hooks().exitPasswordAccepted = [](const QString&) { return true; };
  window.state().updateRunning = true;
  QSignalSpy closed(&window, &TfrmMain::closed);
  window.show();

  // Queued before the dispatch, because that call does not return until the modal exit dialog has
  // closed.
  acceptNextExitDialog();
  // A parameter of 3 reports the finished update. From here one call runs the whole chain: the
  // panel text, the question answered with Yes, the exit dialog, and the closed signal, which must
  // come once.
  window.messages().dispatch(WindowMessage::WM_UPDATE_CHECK, 3, {});
  EXPECT_EQ(window.ui().stsbrInfo->panelText(StatusPanel::Update), QStringLiteral("软件升级成功，请重新启动软件!"));
  ASSERT_EQ(prompter.shown.size(), 1);
  EXPECT_EQ(prompter.shown[0].text, QStringLiteral("升级成功，是否立即重启软件？"));
  EXPECT_FALSE(window.state().updateRunning);
  EXPECT_EQ(closed.count(), 1);
}

TEST_F(TfrmMainTest, RestartEndsTheProgramBeforeThePowerCommand) {
  TfrmMain window;
  QStringList order;
  window.hooks().exitPasswordAccepted = [](const QString&) { return true; };
  // Stands for work done at the end of the program. The check inside it proves that no power
  // command has been given while such steps still run.
  window.destroySteps().add(1, QStringLiteral("save"), [&] {
    order.append(QStringLiteral("save"));
    EXPECT_TRUE(m_power->modes.isEmpty());
  });
  window.FormCreate();
  window.show();
  ASSERT_TRUE(window.ui().menus.mniReStart->isEnabled());

  acceptNextExitDialog();
  // Confirming the exit dialog hides the window and leaves the restart pending; the menu itself
  // must not reach the power control.
  window.ui().menus.mniReStart->trigger();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(m_power->modes.isEmpty()) << "nothing powers off while the program still runs";
  // Runs the end steps first and then gives the pending command, which the fixture's power control
  // records as Reboot.
  window.FormDestroy();
  EXPECT_EQ(order, QStringList{QStringLiteral("save")});
  EXPECT_EQ(m_power->modes, QList<IPowerControl::Mode>{IPowerControl::Mode::Reboot});
}

// Qt's own dialogs (message boxes, file and print dialogs) answer in the operator's language.
TEST(QtTranslations, QtsOwnButtonsAreChinese) {
  // The translator acts on the application shared by all tests in this program. The caller owns
  // it, so it is removed and then deleted at the end.
  QTranslator* translator = InstallQtTranslations(*qApp);
  ASSERT_NE(translator, nullptr) << "Qt's translations (qt6-translations-l10n, scripts/deps)";
  // Created after the translator is installed, since the buttons take their texts when they are
  // made.
  QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Comparing the beginning leaves room for a shortcut such as "(&Y)" behind the word.
  EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")))
      << box.button(QMessageBox::Yes)->text().toStdString();
  EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
  EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().startsWith(QStringLiteral("取消")));
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

TEST(TfrmHelp, AppendsOnlyConfiguredContacts) {
  // The QQ contact is left empty on purpose: its label must show the bare prefix, while the
  // telephone number is appended to its own.
  HelpContacts contacts;
  contacts.info = QStringLiteral("如有问题请联系客服");
  contacts.tel = QStringLiteral("0571-1234567");
  TfrmHelp help(contacts);
  EXPECT_EQ(help.windowTitle(), QStringLiteral("帮助"));
  EXPECT_EQ(help.findChild<QLabel*>(QStringLiteral("lblHelpInfo"))->text(), contacts.info);
  EXPECT_EQ(help.findChild<QLabel*>(QStringLiteral("lblHelpTel"))->text(), QStringLiteral("咨询电话：0571-1234567"));
  EXPECT_EQ(help.findChild<QLabel*>(QStringLiteral("lblHelpQQ"))->text(), QStringLiteral("联系人QQ:"));
  EXPECT_TRUE(help.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  // With no info text the label is hidden instead of leaving an empty line.
  TfrmHelp empty(HelpContacts{});
  EXPECT_FALSE(empty.findChild<QLabel*>(QStringLiteral("lblHelpInfo"))->isVisibleTo(&empty));
}

TEST_F(TfrmMainTest, FramesOfAFolderChosenInTheSettingsShowAtOnceAtTheirSize) {
  TfrmMain window;
  // Declines the registration hint, so that no dialog can hold up the test while it turns the
  // event loop.
  window.hooks().showRegisterHint = [] { return false; };
  window.FormCreate();
  window.resize(1362, 851);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const auto& images = window.ui().right.frameImages;
  for (QLabel* image : images) {
    EXPECT_TRUE(image->isHidden());  // no frame folder yet
  }
  const QString folder = m_dir.filePath(QStringLiteral("frames"));
  QDir().mkpath(folder);
  for (int i = 1; i <= 2; ++i) {
    // The frames are 300x400, so they have to be scaled before they match the images in the strip.
    QImage frame(300, 400, QImage::Format_ARGB32);
    frame.fill(Qt::darkRed);
    ASSERT_TRUE(frame.save(QStringLiteral("%1/f%2.png").arg(folder).arg(i)));
  }
  const int layout = ClientConfig().Layout;
  // The folder is saved before the window is told that the settings closed, because it loads the
  // frames in answer to that notice. The layout passed along is the one already in use.
  EditClientConfig([folder](TClientConfig& c) { c.FramePath = folder; });
  SettingsAccess::notifyClosed(window.hooks().settings, {layout, true});
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(images[i]->isVisible()) << i;
  }
  // Images are filled from the first on, so two files leave the third hidden.
  EXPECT_TRUE(images[2]->isHidden());
  // Each frame was drawn at the size its image keeps once the strip has settled.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  for (int i = 0; i < 2; ++i) {
    // A frame scaled to the size its label had before the layout settled would differ here.
    EXPECT_EQ(images[i]->pixmap().size(), images[i]->contentsRect().size()) << i;
  }
}
