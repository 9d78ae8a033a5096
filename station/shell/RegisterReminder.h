#pragma once

#include <QObject>

#include <functional>

class QTimer;

// Reminds an unregistered station to register: every two hours the reminder dialog, and on
// its OK the registration command. The timer runs exactly while the station is not
// registered. UI thread only; owned by the main window.
class RegisterReminder final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(RegisterReminder)

public:
  static constexpr int kDefaultIntervalMs = 7'200'000;

  struct Hooks {
    std::function<bool()> registered;
    std::function<bool()> showHint;        // TfrmHint; true on OK
    std::function<void()> runRegistration; // the registration command
  };

  explicit RegisterReminder(Hooks hooks, int intervalMs = kDefaultIntervalMs, QObject* parent = nullptr);

  // Runs the timer exactly when the station is not registered.
  void apply();
  void stop();
  [[nodiscard]] QTimer* timer() const { return m_timer; }

private:
  void tick();
  [[nodiscard]] bool registered() const;

  Hooks m_hooks;
  QTimer* m_timer = nullptr;
};
