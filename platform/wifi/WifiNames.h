#pragma once

#include <QString>

// The names the Wi-Fi page shows for authentication and cipher algorithms; the numbers are
// those of the 802.11 algorithm enumerations operators know from Windows. Pure; any thread.
namespace WifiAlgorithm {
inline constexpr int kAuthOpen = 1, kAuthShared = 2, kAuthWpa = 3, kAuthWpaPsk = 4, kAuthWpa2 = 6, kAuthWpa2Psk = 7;
inline constexpr int kCipherNone = 0, kCipherTkip = 2, kCipherAes = 4, kCipherWep = 0x101;
} // namespace WifiAlgorithm

[[nodiscard]] QString AuthAlgorithmText(quint32 algorithm);
[[nodiscard]] QString CipherAlgorithmText(quint32 algorithm);
