#pragma once

#include "IAutostart.h"

// An XDG autostart entry, <config>/autostart/Ortivo.desktop, where <config> is
// $XDG_CONFIG_HOME (or ~/.config) unless a folder is given.
class XdgAutostart final : public IAutostart {
public:
  explicit XdgAutostart(QString autostartFolder = {});
  void setAutoRun(const QString& entryName, const QString& programPath, bool on) override;
  [[nodiscard]] QString entryPath() const;

private:
  QString m_folder;
};
