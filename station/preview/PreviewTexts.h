#pragma once

#include <QString>

// Every text of the preview window that the operator sees or the log records, in one place.
namespace PreviewText {

inline const QString kPrev = QStringLiteral("上一张(A)");
inline const QString kNext = QStringLiteral("下一张(D)");
inline const QString kRotateLeft = QStringLiteral("左旋转(R)");
inline const QString kRotateRight = QStringLiteral("右旋转(T)");
inline const QString kZoomIn = QStringLiteral("放大(Z)");
inline const QString kZoomOut = QStringLiteral("缩小(X)");
inline const QString kDelete = QStringLiteral("删除(Del)");
inline const QString kCut = QStringLiteral("裁切(C)");
inline const QString kPrint = QStringLiteral("打印(P)");
inline const QString kPrintQrcode = QStringLiteral("打印二维码");
inline const QString kTurnCrop = QStringLiteral("旋转");

inline const QString kCaption = QStringLiteral("提示");
inline const QString kCropQuestion = QStringLiteral("裁切后不可复原，确定要裁切吗？");

// Operation log
inline const QString kCropLog = QStringLiteral("裁切照片：%1");
inline const QString kPaperLog = QStringLiteral("选择打印尺寸：%1；尺寸：%2");

inline const QString kFrameFont = QStringLiteral("宋体");

} // namespace PreviewText
