/*
 * Supplies the wording for the status bar and sets nothing itself: callers pass the returned text
 * on to a panel. Most texts are fixed, and the others put one value into a template.
 */
#include "shell/StatusTexts.h"

namespace StatusTexts {

QString localVersion(int softVersion) {
  return QStringLiteral("本地版本号：  %1").arg(softVersion);
}

QString serverVersionNotLoggedIn() {
  return QStringLiteral("服务器版本号： 未登录");
}

QString serverVersionFetching() {
  return QStringLiteral("服务器版本号： 正在获取");
}

QString serverVersion(qint64 version) {
  // Zero stands for a failed check, so the answer is a complete error sentence without the usual
  // version label.
  if (version == 0) {
    return QStringLiteral("网络异常,获取服务器版本号失败");
  }
  return QStringLiteral("服务器版本号： %1").arg(version);
}

QString folder(const QString& batchFolder) {
  // Inserted text isn't searched for placeholders again, so a "%1" inside a folder name stays as
  // it is.
  return QStringLiteral("文件夹: %1").arg(batchFolder);
}

QString photoCount(int count) {
  return QStringLiteral("照片总数：%1").arg(count);
}

QString importing() {
  return QStringLiteral("正在导入照片，请勿拔出设备");
}

QString manualImporting() {
  return QStringLiteral("正在手动导入照片，请耐心等待");
}

QString importDone() {
  return QStringLiteral("照片导入完成,请移除设备!");
}

QString importFinished() {
  return QStringLiteral("照片导入完成");
}

// The highest number isn't the end: 5 reports success, while 6 is a stage of its own. An empty
// result lets the caller tell an unknown stage from a text.
std::optional<QString> recoveryStage(qint64 stage) {
  switch (stage) {
  case 0: return QStringLiteral("正在恢复图片");
  case 1: return QStringLiteral("正在恢复上传任务");
  case 2: return QStringLiteral("正在恢复打印任务");
  case 3: return QStringLiteral("正在上传打印数据");
  case 4: return QStringLiteral("正在恢复文件上传数据");
  case 5: return QStringLiteral("数据恢复成功");
  case 6: return QStringLiteral("正在恢复人脸数据");
  default: return std::nullopt;
  }
}

QString updating() {
  return QStringLiteral("软件正在升级，请勿强行退出程序！");
}

QString updateFailed() {
  return QStringLiteral("网络异常，程序更新失败!");
}

QString updateDone() {
  return QStringLiteral("软件升级成功，请重新启动软件!");
}

QString copyingOfflineData() {
  return QStringLiteral("正在拷贝离线数据，请勿关闭程序！");
}

} // namespace StatusTexts
