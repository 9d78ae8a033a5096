/*
 * Checks the calculations behind a print job: what it costs, which printer takes it, and the texts
 * that record it. The tests fill in a configuration, a task, a bindings table or a record by hand
 * and compare the returned values, so no window or print queue is involved. Printer choice is the
 * one calculation tested for a side effect: it advances a cursor inside the bindings it is given,
 * so the order of calls matters there. The two record texts are compared whole, which pins field
 * order, number format and escaping together.
 */
#include "ClientConfig.h"
#include "printflow/JobPrinterChoice.h"
#include "PrintPricing.h"
#include "printflow/PrintRecordText.h"
#include "PrintTask.h"
#include "ServicePaperSizeKey.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct PackageCase {
  int copies;
  TPrintPackage package;
  int unitPrice;
  int expected;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// PackageCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const PackageCase& c, std::ostream* out) {
  *out << c.copies << " copies, " << c.package.copies << " for " << c.package.amount << ", unit price " << c.unitPrice;
}

class PackagePriceTest : public ::testing::TestWithParam<PackageCase> {};

TEST_P(PackagePriceTest, FullPackagesAtTheirAmountTheRestAtTheUnitPrice) {
  const PackageCase& c = GetParam();
  EXPECT_EQ(PackagePrice(c.copies, c.package, c.unitPrice), c.expected);
}

// Besides the mixed case, these cover an exact multiple (6 copies, no remainder), fewer copies
// than one package (2 x 10 = 20) and no copies at all.
INSTANTIATE_TEST_SUITE_P(Cases, PackagePriceTest,
                         ::testing::Values(PackageCase{7, {QStringLiteral("3张"), 3, 25}, 10, 60}, // 2 x 25 + 1 x 10
                                           PackageCase{6, {QStringLiteral("3张"), 3, 25}, 10, 50},
                                           PackageCase{2, {QStringLiteral("3张"), 3, 25}, 10, 20},
                                           PackageCase{0, {QStringLiteral("3张"), 3, 25}, 10, 0},
                                           // A catalogue entry without copies must not divide by zero.
                                           PackageCase{5, {QStringLiteral("坏"), 0, 25}, 10, 50}));

// With two copies on paper 2, a photo job costs 2 x 10 = 20 from Price, while a receipt-only job
// costs 2 x 5 = 10 from NotPrintPrice. Receipt-only jobs also report the receipt printer instead
// of the task's own printer, and type 1.
TEST(ChargeForJob, FeePrinterAndTypeByKind) {
  TClientConfig config;
  config.Price[2] = 10;
  config.NotPrintPrice[2] = 5;
  config.ReceiptPrintName = QStringLiteral("Receipt");

  PrintTask task;
  task.PaperIndex = 2;
  task.Copies = 2;
  task.PrinterName = QStringLiteral("Booth");

  struct Case {
    quint8 kind;
    bool package;
    double fee;
    QString printer;
    int type;
  };
  const Case cases[] = {
      {PrintTaskPhoto, false, 20, QStringLiteral("Booth"), 0},
      {PrintTaskPhotoAndReceipt, true, 70, QStringLiteral("Booth"), 0}, // the package amount, whatever the copies
      {PrintTaskReceiptOnly, false, 10, QStringLiteral("Receipt"), 1},
      {PrintTaskReceiptOnly, true, 10, QStringLiteral("Receipt"), 1},   // receipts ignore packages
      {PrintTaskBookmark, false, 20, QStringLiteral("Booth"), 0},
  };
  for (const Case& c : cases) {
    // One task serves all the cases, so the kind and both package fields are set again each time;
    // otherwise the 70 of one case would carry over to the next.
    task.Kind = c.kind;
    task.HasPackageFee = c.package;
    task.PackageFee = c.package ? 70 : 0;
    const JobCharge charge = ChargeForJob(task, config);
    EXPECT_EQ(charge.fee, c.fee) << int(c.kind);
    EXPECT_EQ(charge.printerText, c.printer) << int(c.kind);
    EXPECT_EQ(charge.type, c.type) << int(c.kind);
  }
}

// The text runs from the last item to the first with two decimals, while the fee is the plain sum
// 5 + 2.5 = 7.5. The copies count only when the last argument is true: 3 x 7.5 = 22.5.
TEST(ChargeForExtras, LastItemFirstAndCopiesWhenAsked) {
  const TExtaCostArray items{{QStringLiteral("A"), 5, 1}, {QStringLiteral("B"), 2.5, 1}};
  const ExtraCharge once = ChargeForExtras(items, 3, false);
  EXPECT_EQ(once.text, QStringLiteral("B:2.50,A:5.00"));
  EXPECT_DOUBLE_EQ(once.fee, 7.5);
  EXPECT_DOUBLE_EQ(ChargeForExtras(items, 3, true).fee, 22.5);
  const ExtraCharge none = ChargeForExtras({}, 3, true);
  EXPECT_TRUE(none.text.isEmpty());
  EXPECT_EQ(none.fee, 0);
}

// The cursor lives in the bindings entry, so the same table must be passed to successive calls for
// the rotation to work. It goes 0, 1, 0 over the three calls and is left at 1, pointing to P2.
TEST(ChooseJobPrinter, RoundRobinOverTheBindingOfThePaper) {
  TPrinterBindings bindings = DefaultPrinterBindings();
  bindings[2].Printers = {QStringLiteral("P1"), QStringLiteral("P2")};
  const QStringList installed{QStringLiteral("Default"), QStringLiteral("P1"), QStringLiteral("P2")};
  QStringList chosen;
  for (int i = 0; i < 3; ++i) {
    chosen.append(ChooseJobPrinter(2, true, bindings, installed, 0, QStringLiteral("Default")));
  }
  EXPECT_EQ(chosen, QStringList({QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P1")}));
  EXPECT_EQ(bindings[2].NextPrinter, 1);

  // Without bindings every job goes to the current printer, and no cursor moves.
  EXPECT_EQ(ChooseJobPrinter(2, false, bindings, installed, 0, QStringLiteral("Default")), QStringLiteral("Default"));
  EXPECT_EQ(bindings[2].NextPrinter, 1);
}

TEST(ChooseJobPrinter, MissingPrintersEmptyListsAndSeveralBindingsOfOnePaper) {
  const QStringList installed{QStringLiteral("Default"), QStringLiteral("Second"), QStringLiteral("P2")};

  // The printer at the cursor is not installed: the search goes on and the cursor stays.
  TPrinterBindings bindings = DefaultPrinterBindings();
  // P2 is installed and next in the same list, yet the job does not move on to it. The result is
  // the current printer given as the last argument, not the one at default index 1, which is
  // Second.
  bindings[1].Printers = {QStringLiteral("Unplugged"), QStringLiteral("P2")};
  EXPECT_EQ(ChooseJobPrinter(1, true, bindings, installed, 1, QStringLiteral("Default")), QStringLiteral("Default"));
  EXPECT_EQ(bindings[1].NextPrinter, 0);

  // A binding without printers offers the printer at the default index.
  bindings = DefaultPrinterBindings();
  // Index 1 of the installed list is Second, so the current printer, Default, is not used here.
  EXPECT_EQ(ChooseJobPrinter(3, true, bindings, installed, 1, QStringLiteral("Default")), QStringLiteral("Second"));

  // Bindings are searched from the last entry: entry 7 bound to paper 3 wins over entry 3.
  bindings = DefaultPrinterBindings();
  bindings[3].Printers = {QStringLiteral("Second")};
  bindings[7].PaperIndex = 3;
  bindings[7].Printers = {QStringLiteral("P2")};
  EXPECT_EQ(ChooseJobPrinter(3, true, bindings, installed, 0, QStringLiteral("Default")), QStringLiteral("P2"));

  // A cursor left beyond a list that shrank starts again at its first printer.
  bindings = DefaultPrinterBindings();
  // The list has one printer, so a stored cursor of 5 would read past its end if it were used
  // unchecked.
  bindings[0].Printers = {QStringLiteral("P2")};
  bindings[0].NextPrinter = 5;
  EXPECT_EQ(ChooseJobPrinter(0, true, bindings, installed, 0, QStringLiteral("Default")), QStringLiteral("P2"));
}

// The & and = inside the photographer's name become %26 and %3D, so they cannot be read as field
// separators, and the Chinese characters become percent-encoded UTF-8. Spaces, colons and commas
// stay readable. Whole fees print without decimals (70), others with just the digits they need
// (7.5).
TEST(PrintRecordText, FieldsInOrderEveryValueEncodedSeparatorsToo) {
  PrintRecordFields fields;
  fields.mid = QStringLiteral("M1");
  fields.copies = 2;
  fields.paperLeft = 17;
  fields.paperName = QStringLiteral("6 x 8");
  fields.fee = 70;
  fields.printerText = QStringLiteral("Booth");
  fields.fileNo = QStringLiteral("000123");
  fields.printTime = QStringLiteral("2024-06-12 08:05:09");
  fields.photographer = QStringLiteral("张&三=1");
  fields.operatorName = QStringLiteral("Li");
  fields.extraFee = 7.5;
  fields.extraText = QStringLiteral("B:2.50,A:5.00");
  fields.type = 0;
  EXPECT_EQ(PrintRecordText(fields),
            QStringLiteral("mid=M1&count=2&paperleft=17&") + kServicePaperSizeKey +
                QStringLiteral("=6 x 8&fee=70&pmodal=Booth&fileno=000123&"
                           "printtime=2024-06-12 08:05:09&picmaker=%E5%BC%A0%26%E4%B8%89%3D1&operator=Li&extfee=7.5&"
                           "extitem=B:2.50,A:5.00&type=0"));
}

// Unlike the record text, this one is not percent-encoded: the % in the frame path and the Chinese
// name stay as they are. Quotes inside an item name are escaped as JSON requires, and prices carry
// two decimals.
TEST(PrintedJobJournalText, ExtrasAsJsonLastFirst) {
  PrintTask task;
  task.PhotoPath = QStringLiteral("/st/Photo/A1/000123.jpg");
  task.FramePath = QStringLiteral("/st/frames/100%.png");
  task.PaperIndex = 2;
  task.PrinterName = QStringLiteral("Booth");
  task.ColorTemplateIndex = -1;
  task.Kind = PrintTaskPhotoAndReceipt;
  task.Copies = 3;
  task.ExtraCosts = {{QStringLiteral("A"), 5, 1}, {QStringLiteral("钥匙扣\"2\""), 2, 1}};
  EXPECT_EQ(PrintedJobJournalText(task),
            QStringLiteral("Filename=/st/Photo/A1/000123.jpg&FrameName=/st/frames/100%.png&Paper=2&PrinterName=Booth&"
                           "ColorIndex=-1&PrintState=3&Extracost=[{\"name\":\"钥匙扣\\\"2\\\"\",\"price\":2.00},"
                           "{\"name\":\"A\",\"price\":5.00}]&Copies=3"));
}

} // namespace
