#pragma once

#include <QString>

// One photo's move of the last group operation, kept so that it can be undone.
struct TGroupInfo {
  QString FileName; // the photo, found again by its stored path
  int OldGroup = 0;
  int NewGroup = 0;
  int Index = -1;   // the photo's list index at the time
};
