#pragma once

#include <QString>

#include <array>

// Paper sizes by paper index 0..7 (price tables add index 8 for ID photos).
inline const std::array<QString, 8> PaperSizeNames{
    QStringLiteral("4 x 6"), QStringLiteral("5 x 7"), QStringLiteral("6 x 8"), QStringLiteral("6 x 9"),
    QStringLiteral("4 x 8"), QStringLiteral("A6"),    QStringLiteral("A5"),    QStringLiteral("A4"),
};

// Photo upload states 0..4.
inline const std::array<QString, 5> UploadStateNames{
    QStringLiteral("等待上传"), QStringLiteral("正在上传"), QStringLiteral("网络错误"),
    QStringLiteral("正在压缩"), QStringLiteral("上传完成"),
};

// Print task states 0..4.
inline const std::array<QString, 5> PrintStateNames{
    QStringLiteral("等待"), QStringLiteral("打印中"), QStringLiteral("错误"), QStringLiteral("完成"), QStringLiteral("取消"),
};
