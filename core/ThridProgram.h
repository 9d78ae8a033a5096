#pragma once

#include <QString>

// One external program the operator can hand the selected photos to.
struct TThridProgram {
  QString name; // menu caption
  QString path; // full path of the executable
};
