#pragma once

#include <QString>

// Starting the station when the operator's session starts (the Windows Run key).
class IAutostart {
public:
  virtual ~IAutostart() = default;
  // entryName names the entry (the program path, as the Run key value was named);
  // on = false removes it and changes nothing when there is none.
  virtual void setAutoRun(const QString& entryName, const QString& programPath, bool on) = 0;
};
