#pragma once


#include <QString>

#include <memory>
#include <optional>

// Loading and saving the process-wide records (TClientConfig, PrinterBindings, TUserInfo,
// TFtpInfo, TServiceSettings) from config.dat in the program folder and the user store.
//
// Missing files and values give defaults; nothing is written at load time. Each save writes
// each file in one read-modify-write step (ProfileFile::update / UserStore::write): keys the
// program never writes (AgentID, Caption, sections other programs use) survive, and a file is
// replaced atomically. SaveConfig runs on the UI thread and on the update-check worker; one
// mutex lets a single SaveConfig run at a time, and it copies the records only once it holds
// that mutex, so the last save writes the newest values. Failures are never raised: the save
// functions return false and log a warning (never a value).

struct ConfigStorePaths {
  QString configDat;  // ProgramFolder() + "config.dat"
  QString userStore;  // UserStore::defaultPath()
};

// Which program runs the module. The updater leaves the station-only keys alone, falls back
// to config.dat for missing passwords and to user.dat for a missing account, and never
// touches the autostart entry (it must keep starting the station, not the updater).
enum class ConfigFlavour { Station, Updater };

// Process-wide choices, made once before core start-up (tests make them per test).
void InstallConfigStorePaths(std::optional<ConfigStorePaths> paths);  // nullopt: the defaults
[[nodiscard]] ConfigStorePaths CurrentConfigStorePaths();
void SetConfigFlavour(ConfigFlavour flavour);
[[nodiscard]] ConfigFlavour CurrentConfigFlavour();

void LoadConfig();
bool SaveConfig();
void LoadAccount();
bool SaveAccount();
void LoadFtpConfig();
bool SaveFtpConfig();
