/*
 * Defines the Chinese captions, hints and messages of the main window as shared constants, grouped
 * by the area that shows them. Being inline, each is one object across all including files, and
 * QStringLiteral stores its characters at compile time. Texts containing %1 are templates that
 * need a value before display. Others end in a full-width colon and leave room for a detail after
 * it.
 */
#pragma once

#include <QString>

// Every text of the main window that the operator sees, in one place.
namespace MainText {

// Top bar
inline const QString kDefaultCaption = QStringLiteral("Ortivo景点打印软件");
// "Third-party programs".
inline const QString kThridProgram = QStringLiteral("三方程序");
inline const QString kSet = QStringLiteral("设置");
// The button names both states, online and offline; the popup items kConnected and kOffline name
// one each.
inline const QString kNetState = QStringLiteral("联网/脱机");
// Covers login and registration together, while kMenuLogin and kMenuRegister name the separate
// menu items.
inline const QString kLogin = QStringLiteral("登录/注册");
// Same wording as kClose, but a separate constant, so either can change alone.
inline const QString kExitWindows = QStringLiteral("退出");
inline const QString kFolder = QStringLiteral("监控文件夹");

// Group bar and command bar
inline const QString kAddGroup = QStringLiteral("添加分组");
inline const QString kDelGroup = QStringLiteral("删除分组");
inline const QString kAllPhotos = QStringLiteral("全部照片");
inline const QString kImport = QStringLiteral("导入");
// "Select all / invert selection".
inline const QString kSelectAll = QStringLiteral("全选/反选");
inline const QString kPrevPage = QStringLiteral("上页");
inline const QString kNextPage = QStringLiteral("下页");
inline const QString kRotateLeft = QStringLiteral("左旋");
inline const QString kRotateRight = QStringLiteral("右旋");
inline const QString kAddToGroup = QStringLiteral("添加到组");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kSearch = QStringLiteral("照片查找");
inline const QString kPrintThumb = QStringLiteral("打印证照");
inline const QString kNoPhotos = QStringLiteral("暂无照片");
// Quotes the caption of kImport, so a new wording there must be repeated here. It also promises
// automatic import when a camera card or USB stick is inserted.
inline const QString kNoPhotosHint = QStringLiteral("插入相机存储卡或U盘即自动导入，也可点击“导入”");

// Right panel
inline const QString kFrames = QStringLiteral("相框");
inline const QString kPrintTasks = QStringLiteral("打印任务");
// This and the next three describe a print task: file name, printer name, size and state.
inline const QString kTaskFileName = QStringLiteral("文件名");
inline const QString kTaskPrinter = QStringLiteral("打印机名称");
inline const QString kTaskSize = QStringLiteral("尺寸");
inline const QString kTaskState = QStringLiteral("状态");
inline const QString kOverallProgress = QStringLiteral("总体进度");
inline const QString kCurrentFile = QStringLiteral("当前文件：");
inline const QString kColorTemplates = QStringLiteral("色彩方案");
// Tells the operator to add colour schemes in the back office, for when there are none to offer.
inline const QString kNoColorTemplate = QStringLiteral("请在后台中添加色彩方案");
inline const QString kReset = QStringLiteral("复原");
inline const QString kRed = QStringLiteral("红");
inline const QString kGreen = QStringLiteral("绿");
inline const QString kBlue = QStringLiteral("蓝");
inline const QString kContrast = QStringLiteral("对比度");
inline const QString kBrightness = QStringLiteral("亮度");
inline const QString kTodayPrints = QStringLiteral("今日打印");
inline const QString kPerPage = QStringLiteral("每页");
inline const QString kPrintQrcode = QStringLiteral("打印二维码");
// "Print the download slip only", as opposed to kPrintDownloadReceipt, which lacks the "only".
inline const QString kOnlyPrintDownloadReceipt = QStringLiteral("仅打印下载单");
inline const QString kPrintDownloadReceipt = QStringLiteral("打印下载单");
inline const QString kPrintAccounts = QStringLiteral("打印应收单");
// This and the next two templates, for whole page, bookmark and selection, take one value: with 8
// the first reads "打印整页 (8)". A translation must keep %1, or arg has nothing to replace.
inline const QString kPrintCurrentPage = QStringLiteral("打印整页 (%1)");
inline const QString kPrintBookMark = QStringLiteral("打印书签 (%1)");
inline const QString kPrintSelect = QStringLiteral("打印选中 (%1)");

// Popup menus
inline const QString kConnected = QStringLiteral("联网");
inline const QString kOffline = QStringLiteral("离线");
// Caption of the mniLocal item, which MainMenusUi hides.
inline const QString kLocal = QStringLiteral("本地");
inline const QString kMenuLogin = QStringLiteral("登录");
inline const QString kMenuRegister = QStringLiteral("注册");
inline const QString kConfig = QStringLiteral("系统设置");
inline const QString kWifi = QStringLiteral("网络设置");
inline const QString kReport = QStringLiteral("数据统计");
inline const QString kLog = QStringLiteral("系统日志");
inline const QString kSendOffline = QStringLiteral("发送离线数据");
inline const QString kPrintSet = QStringLiteral("打印机属性");
inline const QString kClose = QStringLiteral("退出");
inline const QString kRestart = QStringLiteral("重启");
inline const QString kShutDown = QStringLiteral("关机");
inline const QString kHelp = QStringLiteral("帮助");
inline const QString kMinimise = QStringLiteral("最小化");
inline const QString kShow = QStringLiteral("显示主程序");
inline const QString kExitProgram = QStringLiteral("退出程序");

// Message boxes
inline const QString kHintCaption = QStringLiteral("提示");
inline const QString kErrorCaption = QStringLiteral("错误");
// Same wording as the exit operation described at LeaveController::ConfirmLeave; kRestart and
// kShutDown match the other two.
inline const QString kExitSystem = QStringLiteral("退出系统");
inline const QString kUpdateRunning = QStringLiteral("软件正在升级，请勿强行退出程序！");
// Phrased as a question, so it needs a prompt with yes and no.
inline const QString kPendingWork = QStringLiteral("正在处理任务，是否切换到后台运行？");
inline const QString kProgramFailed = QStringLiteral("无法启动外部程序：");

} // namespace MainText
