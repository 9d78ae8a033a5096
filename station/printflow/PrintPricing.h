#pragma once

#include "ExtraCost.h"
#include "PrintPackage.h"

#include <QString>

#include <array>

struct PrintTask;
struct TClientConfig;

// Prices of printed jobs, in whole currency units except the extras (fractions allowed).
// Pure functions; any thread.

// The price of one print on the paper; 0 for an index outside the table.
[[nodiscard]] int UnitPrice(const std::array<quint8, 9>& prices, int paperIndex);

// N copies under a package: every full package at its amount, the rest at the unit price.
// 7 copies under "3 for 25" at 10 each: 2 x 25 + 1 x 10 = 60. A package of no copies
// (a broken catalogue entry) sells every copy at the unit price.
[[nodiscard]] int PackagePrice(int copies, const TPrintPackage& package, int unitPrice);

// What a printed job costs and how it is recorded.
struct JobCharge {
  double fee = 0;
  QString printerText; // the job's printer, or the receipt printer for receipt-only sales
  int type = 0;        // 0 photo print, 1 receipt only
};

// Photo jobs (kinds 0 and 3): the package amount when the job carries one, else Price x
// copies. Receipt-only jobs: NotPrintPrice x copies on the receipt printer. Other kinds:
// Price x copies as photo prints.
[[nodiscard]] JobCharge ChargeForJob(const PrintTask& task, const TClientConfig& config);

// The extras sold with a job.
struct ExtraCharge {
  QString text; // "name:price" per item, last item first, joined by ','
  double fee = 0;
};

// The fee is the sum of the prices, each times the copies when useCopies is set.
[[nodiscard]] ExtraCharge ChargeForExtras(const TExtaCostArray& items, int copies, bool useCopies);
