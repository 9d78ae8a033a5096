#pragma once

#include <QString>

// Signs update archives with the simulator's test key (tools/service-sim/sign_update.py),
// so tests publish updates exactly as the demo does.
namespace UpdateSigning {

// The test key's public half, as config.dat [service] UpdatePublicKey takes it.
[[nodiscard]] QString testPublicKey();
// Writes archivePath + ".sig" for the archive under name (default: its own file name) and
// version. False when the helper failed.
[[nodiscard]] bool sign(const QString& archivePath, int version, const QString& name = {});
// Copies the archive into ftpRoot/ravara/<agent>/, signs it there and writes install.xml.
[[nodiscard]] bool publish(const QString& ftpRoot, const QString& archivePath, int version,
                           const QString& agent = QStringLiteral("11111111111"),
                           const QString& ad = QStringLiteral("Ortivo demo service"));

} // namespace UpdateSigning
