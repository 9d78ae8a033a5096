#pragma once

#include "IPowerControl.h"

// Asks logind (through systemctl / loginctl) to power off, reboot or end the session.
class SystemdPowerControl final : public IPowerControl {
public:
  bool shutdown(Mode mode) override;
};
