/*
 * Holds the wording of the tool's window, prompts and status line as inline constants, which exist
 * once in the program however many sources include them. The window picks them by name, except for
 * the column headings and stage texts, which are taken by position and so depend on their order.
 */
#pragma once

#include <QString>
#include <QStringList>

// What the offline upload tool shows the operator, in one place.
namespace KestrumText {

inline const QString kTitle = QStringLiteral("Ortivo-离线数据上传工具");
inline const QString kHint = QStringLiteral("提示");
inline const QString kError = QStringLiteral("错误");
inline const QString kLoginFailedCaption = QStringLiteral("登录失败");

inline const QString kMode = QStringLiteral("传输模式");
inline const QString kOverall = QStringLiteral("总体进度");
inline const QString kCurrentFile = QStringLiteral("当前文件：");
inline const QString kUpload = QStringLiteral("开始上传");
inline const QString kExit = QStringLiteral("退出程序");
// The order must match the Column enum of TfrmKestrum.cpp, 0 to 3; the last heading belongs to the
// one-pixel-wide state number column.
inline const QStringList kColumns{QStringLiteral("文件编号"), QStringLiteral("上传进度"), QStringLiteral("状态"),
                                  QStringLiteral("state")};

inline const QString kNoDataFile = QStringLiteral(
    "未找到离线数据文件，无法上传数据!\r\n请将data.xml文件和本程序放在同一目录下！");
inline const QString kNoAccount = QStringLiteral(
    "机器号或密码为空，无法登录 \r\n请从主程序user.dat中复制mid或者password信息到data.xml文件中，保存后重试!");
// Asked on closing while a loaded data file has not been sent completely.
inline const QString kQuitQuestion = QStringLiteral("数据和文件未上传完成，确定要退出吗?");

inline const QString kLoading = QStringLiteral("正在载入离线数据包");
inline const QString kLoginFailed = QStringLiteral("登录失败，无法上传数据!");
inline const QString kLoggedIn = QStringLiteral("自动登录成功，准备上传文件!");
inline const QString kUploadingFile = QStringLiteral("正在上传文件");
inline const QString kFilesDone = QStringLiteral("文件上传完成!");
// Shown on WM_NET_ERROR, which leaves the run state unchanged.
inline const QString kNetError = QStringLiteral("网络异常，正在重试!");
// Shown after a record has been dealt with, whereas the stage texts below announce a worker before
// it starts.
inline const QString kUploadRecords = QStringLiteral("正在上传照片上传数据");
inline const QString kPrintRecords = QStringLiteral("正在上传打印数据");
inline const QString kAllDone = QStringLiteral("数据和文件上传成功");

// The stage texts of WM_OFFLINE_STAGE 0..3; stage 4 shows nothing.
inline const QStringList kStages{QStringLiteral("正在登录......"), QStringLiteral("正在上传文件上传记录"),
                                 QStringLiteral("正在上传打印记录"), QStringLiteral("正在上传文件")};

} // namespace KestrumText
