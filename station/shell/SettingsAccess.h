#pragma once

#include <QString>

#include <functional>

class TfrmMain;

// "系统设置": who may open the settings, and what the main window picks up again when they
// close. A registered and logged-in station opens them at once; a registered one asks for a
// login (the local password by default); an unregistered one asks for the exit password.
// UI thread only; owned by the main window.
class SettingsAccess final {
public:
  enum class LoginOutcome { Cancelled, LocalPassword, Online };

  struct Hooks {
    std::function<void()> showSettings;             // TfrmConfig, modal
    std::function<LoginOutcome()> loginForSettings; // TfrmLogin with the local-password box shown and checked
    // After the settings closed: the parts of the window that other subsystems own follow
    // (folder watch, grid and thumbnails on a layout change, frames on a frame folder change,
    // the upload client, the colour template strip).
    std::function<void(int oldLayout, bool framePathChanged)> settingsClosed;
  };

  SettingsAccess(TfrmMain& window, const Hooks& hooks);

  [[nodiscard]] bool available() const { return static_cast<bool>(m_hooks.showSettings); }
  void openSettings();
  // True when the operator may open the settings now.
  [[nodiscard]] bool mayOpen();

private:
  void afterSettings(int oldLayout, const QString& oldFramePath);

  TfrmMain& m_window;
  const Hooks& m_hooks;
};
