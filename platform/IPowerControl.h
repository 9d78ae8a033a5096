#pragma once

// Ending the session, powering off or restarting the machine. Tests use a recording
// double; nothing in a test ever powers anything off.
class IPowerControl {
public:
  enum class Mode { LogOff, Shutdown, Reboot };
  virtual ~IPowerControl() = default;
  // Forced: other programs are closed without asking. False when the request failed.
  virtual bool shutdown(Mode mode) = 0;
};
