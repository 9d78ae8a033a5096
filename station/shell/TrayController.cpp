/*
 * Moves a window between the screen and a tray icon. A minimise by the desktop reaches
 * eventFilter, which queues hideToBackground; that creates the icon on first use, shows it and
 * hides the window. minimiseByMenu sets a flag while it minimises, so the filter lets that change
 * pass. The QPointer to the window turns null when the window is destroyed, hence the null checks.
 */
#include "shell/TrayController.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

TrayController::TrayController(QWidget* window, QMenu* pmIcon, std::function<void()> showWindow,
                               std::function<bool()> trayAvailable, QObject* parent)
    : QObject(parent), m_window(window), m_pmIcon(pmIcon), m_showWindow(std::move(showWindow)),
      m_trayAvailable(trayAvailable ? std::move(trayAvailable) : [] { return QSystemTrayIcon::isSystemTrayAvailable(); }) {
  if (m_window != nullptr) {
    m_window->installEventFilter(this);
  }
}

// Defined here, where QSystemTrayIcon is a complete type, as unique_ptr needs to delete it.
TrayController::~TrayController() = default;

bool TrayController::iconShown() const {
  return m_icon != nullptr && m_icon->isVisible();
}

void TrayController::hideToBackground() {
  if (m_window == nullptr) {
    return;
  }
  // Asked on each call, so a notification area that appears or vanishes later is taken into
  // account.
  if (!m_trayAvailable()) {
    m_window->showMinimized();
    return;
  }
  if (m_icon == nullptr) {
    m_icon = std::make_unique<QSystemTrayIcon>();
    m_icon->setContextMenu(m_pmIcon);
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger && m_showWindow) {
        m_showWindow();
      }
    });
  }
  // Set on each hide, so a changed application icon or name reaches an icon created earlier.
  m_icon->setIcon(QApplication::windowIcon());
  m_icon->setToolTip(QApplication::applicationDisplayName());
  m_icon->show();
  m_window->hide();
}

void TrayController::minimiseByMenu() {
  if (m_window == nullptr) {
    return;
  }
  // The flag relies on showMinimized sending the state change before it returns.
  m_minimisingByMenu = true;
  m_window->showMinimized();
  m_minimisingByMenu = false;
}

bool TrayController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window && event->type() == QEvent::WindowStateChange && !m_minimisingByMenu &&
      m_window->isMinimized()) {
    // A window hidden without an icon could never be brought back, so without a notification
    // area it stays minimised on the taskbar. Hiding waits for the state change to finish.
    QMetaObject::invokeMethod(this, &TrayController::hideToBackground, Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

void TrayController::removeIcon() {
  if (m_icon != nullptr) {
    m_icon->hide();
  }
}
