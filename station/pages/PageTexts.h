/*
 * Keeps the operator's texts as inline constants, so all sources that include this header share
 * one object per text. Captions containing %1 are templates that the caller completes with
 * QString::arg. Keep the placeholder when rewording one, or the number no longer appears.
 */
#pragma once

#include <QString>

// Every text of the thumbnail pages that the operator sees, in one place.
namespace PageText {

// Cell
inline const QString kCopiesHint = QStringLiteral("份数");
inline const QString kPaperHint = QStringLiteral("规格");
inline const QString kCustomPaper = QStringLiteral("自定义");
inline const QString kPrintPhoto = QStringLiteral("照片");
inline const QString kPrintReceipt = QStringLiteral("小票");
inline const QString kPrinted = QStringLiteral("已打印");
inline const QString kPhotoMissing = QStringLiteral("照片文件丢失");

// Command captions
inline const QString kPrintCurrentPage = QStringLiteral("打印整页 (%1)");
// Filled with the selected copies, not the number of photos: two photos with 3 copies each give
// "打印选中 (6)".
inline const QString kPrintSelect = QStringLiteral("打印选中 (%1)");
inline const QString kPrintBookMark = QStringLiteral("打印书签 (%1)");

// Groups
inline const QString kGroup = QStringLiteral("分组%1");

// Photo search
inline const QString kSearchCaption = QStringLiteral("编号查找");
inline const QString kSearchMode = QStringLiteral("查找模式");
inline const QString kSearchSource = QStringLiteral("查找原始文件");
inline const QString kSearchStored = QStringLiteral("查找导入文件");
inline const QString kPhotoNumber = QStringLiteral("照片编号：");
inline const QString kOk = QStringLiteral("确定");
inline const QString kCancel = QStringLiteral("取消");

// Frame strip
inline const QString kFrameFont = QStringLiteral("宋体");

} // namespace PageText
