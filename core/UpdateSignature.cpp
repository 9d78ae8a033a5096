/*
 * Checks an update archive against a detached Ed25519 signature. The archive is hashed, the hash
 * is put into a short text with the file name and version, and the signature is verified over that
 * text. Each failure returns its own reason, and only a full match reaches the final nullopt.
 */
#include "UpdateSignature.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace UpdateSignature {
namespace {

struct PkeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// A signature file is tiny; anything larger is not one.
constexpr qint64 kMaxSignatureFile = 4096;

std::optional<QByteArray> sha256Of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // addData reads the device to its end in pieces, so a large archive is not held in memory; false
  // means that a read failed.
  if (!hash.addData(&file)) {
    return std::nullopt;
  }
  return hash.result();
}

} // namespace

// Signer and verifier must build these bytes identically. Changing a label, a line break or the
// hex form makes existing signatures fail.
QByteArray UpdateSignedText(const QString& fileName, int version, const QByteArray& sha256) {
  return "Ortivo update\nfile: " + fileName.toUtf8() + "\nversion: " + QByteArray::number(version) +
         "\nsha256: " + sha256.toHex() + '\n';
}

std::optional<QString> VerifyUpdateArchive(const QString& archivePath, const QString& fileName, int version,
                                           const QByteArray& signature, const QString& publicKeyBase64) {
  // Trimming allows for a line break around the setting. Decoding stops at a bad character instead
  // of skipping it, and the result must be exactly 32 bytes.
  const auto decoded =
      QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != 32) {
    return QStringLiteral("the update public key setting is not a base64 Ed25519 key");
  }
  if (signature.size() != kSignatureSize) {
    return QStringLiteral("the signature is not %1 bytes long").arg(kSignatureSize);
  }
  const auto digest = sha256Of(archivePath);
  if (!digest) {
    return QStringLiteral("the archive cannot be read");
  }
  const std::unique_ptr<EVP_PKEY, PkeyDeleter> key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(decoded.decoded.constData()), 32));
  const std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  // The digest type stays null because Ed25519 does its own hashing and OpenSSL rejects a separate
  // digest for it.
  if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return QStringLiteral("the update public key cannot be used");
  }
  const QByteArray text = UpdateSignedText(fileName, version, *digest);
  const int verified = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                                        size_t(signature.size()),
                                        reinterpret_cast<const unsigned char*>(text.constData()), size_t(text.size()));
  // Only 1 means a match. OpenSSL may return a negative value on an error, so a test for non-zero
  // would accept a failed check.
  if (verified != 1) {
    return QStringLiteral("the signature does not match the archive, its name or its version");
  }
  return std::nullopt;
}

std::optional<QString> VerifyUpdateArchiveFile(const QString& archivePath, const QString& signaturePath,
                                               const QString& fileName, int version, const QString& publicKeyBase64) {
  QFile file(signaturePath);
  if (!file.open(QIODevice::ReadOnly)) {
    return QStringLiteral("the signature file is missing");
  }
  // The cap bounds memory use. A longer file still fails the size check: 64 bytes plus a line
  // break gives 65 and is refused.
  const QByteArray signature = file.read(kMaxSignatureFile);
  return VerifyUpdateArchive(archivePath, fileName, version, signature, publicKeyBase64);
}

} // namespace UpdateSignature
