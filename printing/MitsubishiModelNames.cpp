/*
 * Finds the name for a numeric model code by binary search in a fixed table. A code without an
 * entry gives "Unknown DEVICE", whereas -1 has its own entry and gives "Unsupported".
 */
#include "MitsubishiModelNames.h"

#include <algorithm>
#include <iterator>

namespace {

struct ModelName {
  int code;
  const char* name;
};

// Sorted by code for the binary search below.
constexpr ModelName kModels[] = {
    {-1, "Unsupported"},
    {1, "CP8000D/DW"},
    {2, "CP770D/DW"},
    {3, "CP900D/DW"},
    {4, "CP980D/DW"},
    {5, "CP3020D"},
    {6, "CP900DW(ID)"},
    {14, "CP9000D/DW"},
    {15, "CP9000D/(AM)"},
    {19, "CP3020DA"},
    {25, "CP3800D/DW"},
    {31, "CP70D"},
    {32, "CP707D"},
    {33, "CP707D(U)"},
    {34, "CP707D(L)"},
    {35, "CPK60D"},
    {36, "CPK606D"},
    {37, "CPK606D(U)"},
    {38, "CPK606D(L)"},
    {44, "CPD80D"},
    {45, "CPD90D"},
    {50, "CPW5000D"},
    {131, "CP9500DW-S"},
    {141, "CP9600DW-S"},
    {151, "CP9550DW-S"},
    {156, "CP9550DW-U"},
    {170, "CP9800DW-S"},
    {173, "CP9800DW-U"},
    {174, "CP9800DW-AG"},
    {180, "CP9820DW-S"},
    {181, "CP9820DW-S(U)"},
    {182, "CP9820DW-S(L)"},
    {183, "CP9820DW-AG"},
    {184, "CP9820DW-AG(U)"},
    {185, "CP9820DW-AG(L)"},
    {1000, "SORTER"},
    {2100, "CP70DW-S"},
    {2101, "CP707DW-S"},
    {2102, "CP707DW-S(U)"},
    {2103, "CP707DW-S(L)"},
    {2120, "CP70DW-U"},
    {2121, "CP707DW-U"},
    {2122, "CP707DW-U(U)"},
    {2123, "CP707DW-U(L)"},
    {2130, "CP70DW-AG"},
    {2131, "CP707DW-AG"},
    {2132, "CP707DW-AG(U)"},
    {2133, "CP707DW-AG(L)"},
    {2140, "CPK60DW-S"},
    {2141, "CPK606DW-S"},
    {2142, "CPK606DW-S(U)"},
    {2143, "CPK606DW-S(L)"},
    {2300, "CPD80DW-S"},
};

} // namespace

QString MitsubishiModelNames(int modelCode) {
  const auto end = std::end(kModels);
  // Yields the first entry whose code is not below the one sought. This holds only while the table
  // ascends, so a new entry must go in at its numeric place or lookups may miss it or its
  // neighbours.
  const auto it = std::lower_bound(std::begin(kModels), end, modelCode,
                                   [](const ModelName& m, int code) { return m.code < code; });
  // A gap in the codes lands on the next entry: 7 stops at 14, so the code is compared again. 3000
  // runs past the last entry, which is why the end is tested before it is dereferenced.
  if (it != end && it->code == modelCode) {
    return QString::fromLatin1(it->name);
  }
  return QStringLiteral("Unknown DEVICE");
}
