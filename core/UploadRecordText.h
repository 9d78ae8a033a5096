#pragma once

#include <QString>

struct UploadTask;

// The text that announces an uploaded photo to the service:
// "fileurl=<DestFile>&fileno=<file name without extension>&pflag=0&maxindex=<FileID>
//  &lastdir=<FolderId>&mid=<mid>". Photos of the import worker send every value
// form-encoded (encodeValues true); photos of the watched folder send them as they are.
// Pure; any thread.
[[nodiscard]] QString UploadRecordText(const UploadTask& task, qint64 fileId, qint64 folderId, const QString& mid,
                                       bool encodeValues);
