#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;
class QWidget;

// Hides the main window to the notification area and brings it back. The icon carries the
// application icon and title; a left click shows the window (the icon stays), a right click
// opens pmIcon. Where the desktop has no notification area (kiosk sessions, a bare X
// server) the window is minimised to the taskbar instead, so the operator can always get
// it back. The desktop's minimise command (title bar, window menu, keys) hides the window
// the same way; only "最小化" from the menu (minimiseByMenu) leaves it minimised on the
// taskbar with a tray present. UI thread only; owned by the main window.
class TrayController final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TrayController)

public:
  TrayController(QWidget* window, QMenu* pmIcon, std::function<void()> showWindow,
                 std::function<bool()> trayAvailable = {}, QObject* parent = nullptr);
  ~TrayController() override;

  void hideToBackground();
  void minimiseByMenu();
  void removeIcon();
  [[nodiscard]] bool iconShown() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<QWidget> m_window;
  QPointer<QMenu> m_pmIcon;
  std::function<void()> m_showWindow;
  std::function<bool()> m_trayAvailable;
  std::unique_ptr<QSystemTrayIcon> m_icon;
  bool m_minimisingByMenu = false;
};
