#pragma once

#include <QString>

#include <tl/expected.hpp>

// Fetches the download QR picture the service named for an uploaded photo and writes it
// beside the photo as "<fileno>_qrcode.jpg" (whole file replaced at once, never half
// written). The URL must be http or https, the number a plain file-name part. Blocks the
// calling thread; any thread.
[[nodiscard]] tl::expected<QString, QString> DownloadQrPicture(const QString& url, const QString& folder,
                                                               const QString& fileNo, int readTimeoutMs);
