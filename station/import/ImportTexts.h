#pragma once

#include <QString>

// The texts photo import logs and offers (the status bar texts are StatusTexts).
namespace ImportText {

inline const QString kDriveFound = QStringLiteral("发现移动设备：%1 开始导入照片");
inline const QString kPhotoImported = QStringLiteral("导入照片：");
inline const QString kWatchedPhotoImported = QStringLiteral("导入监控文件夹照片：");
inline const QString kBatchFinished = QStringLiteral("照片导入完毕，文件夹名称：");
inline const QString kImportFailed = QStringLiteral("导入照片失败：");
// The end of a batch in which some files failed: the log entry's detail and the notice.
inline QString batchCounts(int imported, int failed) {
  return QStringLiteral("导入 %1 张，失败 %2 张").arg(imported).arg(failed);
}
inline QString batchWithFailures(int imported, int failed) {
  return QStringLiteral("照片导入完毕：成功 %1 张，失败 %2 张，失败原因见日志。").arg(imported).arg(failed);
}
inline const QString kOfflineRecord = QStringLiteral("添加离线上传记录：");
inline const QString kOfflineFile = QStringLiteral("添加离线上传文件：");
inline const QString kOfflineWatched = QStringLiteral("添加离线上传：");

// The import dialog's choices: every picture the station reads, then one format each, under
// the station's own names. Qt separates patterns by blanks; TIFF files end in .tif or .tiff.
inline const QString kImportFilter = QStringLiteral(
    "All (*.jpg *.jpeg *.bmp *.png *.tif *.tiff);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
    "Bitmaps (*.bmp);;Png(*.png);;tiff(*.tif *.tiff)");

} // namespace ImportText
