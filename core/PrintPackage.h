#pragma once

#include <QString>

// One print package: a number of prints sold together at one price.
struct TPrintPackage {
  QString name;
  int copies = 0; // prints the package includes
  int amount = 0; // price of the package in whole currency units
};
