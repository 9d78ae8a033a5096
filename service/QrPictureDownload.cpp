/*
 * Downloads one picture into memory and stores it under a name built from the photo number. The
 * number is checked before the request is made, and the file is touched only after a usable reply.
 */
#include "QrPictureDownload.h"

#include "HttpFormPost.h"

#include <QDir>
#include <QSaveFile>

namespace {

// Far above any QR picture; keeps a misbehaving server from filling the disk.
constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;

bool isPlainName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
         !name.contains(u'\\') && !name.contains(QChar(0));
}

} // namespace

tl::expected<QString, QString> DownloadQrPicture(const QString& url, const QString& folder, const QString& fileNo,
                                                 int readTimeoutMs) {
  if (!isPlainName(fileNo)) {
    return tl::unexpected(QStringLiteral("not a photo number: %1").arg(fileNo));
  }
  HttpPostRequest request;
  request.url = url;
  request.get = true;
  request.readTimeoutMs = readTimeoutMs;
  request.maxBodyBytes = kMaxPictureBytes;
  request.headers = {
      "Content-Type: application/x-www-form-urlencoded",
      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, */*",
      "User-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 8_3 like Mac OS X) AppleWebKit/600.1.4 (KHTML, like Gecko) "
      "Version/8.0 Mobile/12F70 Safari/600.1.4",
  };
  const HttpPostResult result = HttpFormPost(request);
  // ok() also accepts 3xx, and HttpFormPost does not follow redirects, so without the second test
  // a redirect page could be saved as the picture.
  if (!result.ok() || result.status >= 300 || result.body.isEmpty()) {
    return tl::unexpected(result.errorText.isEmpty() ? QStringLiteral("empty reply") : result.errorText);
  }
  const QString path = QDir(folder).filePath(fileNo + QStringLiteral("_qrcode.jpg"));
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and puts it in place on commit; if a step fails, an
  // earlier picture stays as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(result.body) != result.body.size() || !file.commit()) {
    return tl::unexpected(file.errorString());
  }
  return path;
}
