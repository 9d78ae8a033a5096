#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Detached Ed25519 signatures of update archives. The maker signs, with the release key, the
// text made by UpdateSignedText: the archive's file name, the version it installs and the
// SHA-256 of its bytes. Binding the name and the version means a genuine archive cannot be
// offered under another name (one of the program's own files, say) or as a newer version
// than it is, so an old archive cannot be replayed to take a station back.
//
// The signature file ("<archive>.sig") holds the 64 raw signature bytes. The public key is
// the base64 text of the 32 raw key bytes (the "UpdatePublicKey" setting). Pure functions,
// any thread.
namespace UpdateSignature {

inline constexpr qsizetype kSignatureSize = 64;

[[nodiscard]] QByteArray UpdateSignedText(const QString& fileName, int version, const QByteArray& sha256);

// Why the archive cannot be trusted, or std::nullopt when its signature verifies. The reason
// is a short English text for the operation log; it never contains key material.
[[nodiscard]] std::optional<QString> VerifyUpdateArchive(const QString& archivePath, const QString& fileName,
                                                         int version, const QByteArray& signature,
                                                         const QString& publicKeyBase64);
// The same with the signature read from signaturePath.
[[nodiscard]] std::optional<QString> VerifyUpdateArchiveFile(const QString& archivePath, const QString& signaturePath,
                                                             const QString& fileName, int version,
                                                             const QString& publicKeyBase64);

} // namespace UpdateSignature
