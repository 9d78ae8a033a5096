#pragma once

#include <QString>

#include <functional>
#include <vector>

class TfrmMain;

// "系统设置": who may open the settings, and what the main window picks up again when they
// close. A registered and logged-in station opens them at once; a registered one asks for a
// login (the local password by default); an unregistered one asks for the exit password.
// UI thread only; owned by the main window.
class SettingsAccess final {
public:
  enum class LoginOutcome { Cancelled, LocalPassword, Online };

  // What changed while the settings were open, for the areas that follow them.
  struct Change {
    int oldLayout = 0;
    bool framePathChanged = false;
  };
  using ClosedHandler = std::function<void(const Change& change)>;

  struct Hooks {
    std::function<void()> showSettings;             // TfrmConfig, modal
    std::function<LoginOutcome()> loginForSettings; // TfrmLogin with the local-password box shown and checked
    // After the settings closed, each area that owns a part of the window follows them (folder
    // watch, grid and thumbnails on a layout change, frames, receipt mode, the colour template
    // strip). Every area adds its own handler; they run in the order they were added.
    std::vector<ClosedHandler> settingsClosed;
  };

  // Runs the settings-closed handlers, as closing the settings does.
  static void notifyClosed(const Hooks& hooks, const Change& change);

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
