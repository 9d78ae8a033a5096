/*
 * Holds the Chinese captions, messages and log texts of the account dialogs in one place. Being
 * inline, each is a single object shared by the sources that include it. Some are complete
 * sentences, some are beginnings to which the caller appends a value, and some contain %1 for
 * QString::arg.
 */
#pragma once

#include <QString>

// The operator-facing texts of the account dialogs.
namespace AccountText {
inline const QString kLoginCaption = QStringLiteral("登录");
inline const QString kLoginFailedCaption = QStringLiteral("登录失败");
// Shown when the local password does not match; a password the service refuses gets
// kLoginWrongPassword.
inline const QString kWrongPassword = QStringLiteral("密码错误");
inline const QString kErrorCaption = QStringLiteral("错误");
inline const QString kHintCaption = QStringLiteral("提示");
inline const QString kLoginWrongPassword = QStringLiteral("登录失败，密码错误！");
inline const QString kUseLocalPassword = QStringLiteral("使用本地密码登录(无网络状态)");
// Log text that ends in a colon because TfrmLogin appends the machine number.
inline const QString kLoginOk = QStringLiteral("登录成功，机器号：");
inline const QString kLoginFailedMid = QStringLiteral("登录失败，机器号：");
// The service's reply text is appended to this one.
inline const QString kLoginOffline = QStringLiteral("登录失败，转换为离线模式: ");

inline const QString kNetErrorCaption = QStringLiteral("网络异常");
inline const QString kNetErrorText = QStringLiteral("网络通讯异常，是否切换为离线模式？");
// arg(5) makes this "取消(5)".
inline const QString kCancelCountdown = QStringLiteral("取消(%1)");

inline const QString kRegisterCaption = QStringLiteral("软件注册");
inline const QString kRegisterHint = QStringLiteral("注册提示");
inline const QString kRegisterFailed = QStringLiteral("注册失败");
inline const QString kRegisterDone = QStringLiteral("注册成功，是否现在登录？");
inline const QString kRegisterQuestionCaption = QStringLiteral("注册");
inline const QString kInvalidMobile = QStringLiteral("请输入有效手机号码!");
inline const QString kGetCode = QStringLiteral("获取验证码");
inline const QString kGetCodeCountdown = QStringLiteral("获取验证码 (%1)");
inline const QString kChooseProvince = QStringLiteral("请选择省份");
inline const QString kChooseCity = QStringLiteral("请选择城市");
inline const QString kChooseDistrict = QStringLiteral("请选择区县");

inline const QString kLogoutOk = QStringLiteral("用户退出：");
inline const QString kLogoutFailed = QStringLiteral("用户退出,失败");
inline const QString kLogoutForced = QStringLiteral("用户强制退出：");
inline const QString kForceExitQuestion = QStringLiteral("网络异常，是否强制退出？");
} // namespace AccountText
