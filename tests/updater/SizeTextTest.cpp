/*
 * Compares SizeText with a table of byte counts and their exact labels. The rows gather around
 * zero, the steps between units at powers of 1024 and the rounding to two decimals.
 */
#include "SizeText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct SizeCase {
  qint64 bytes;
  const char* text;
};
// GoogleTest picks this up to show a failing row by its byte count.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.bytes; }

class SizeTextTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTextTest, FormatsLikeTheProgressLabel) {
  EXPECT_EQ(SizeText(GetParam().bytes).toStdString(), GetParam().text);
}

// 1100 / 1024 is 1.074, shown as 1.07, while 1536 / 1024 is exactly 1.5 and gets no trailing zero.
INSTANTIATE_TEST_SUITE_P(
    Table, SizeTextTest,
    ::testing::Values(SizeCase{-1, "error"}, SizeCase{0, "0 Byte"}, SizeCase{1023, "1023 Byte"},
                      SizeCase{1024, "1 KB"}, SizeCase{1536, "1.5 KB"}, SizeCase{1100, "1.07 KB"},
                      SizeCase{1048575, "1024 KB"},           // 1023.999 rounds up but stays in KB
                      SizeCase{1048576, "1 MB"}, SizeCase{1572864, "1.5 MB"},
                      SizeCase{2621440, "2.5 MB"}, SizeCase{1073741823, "1024 MB"}, SizeCase{1073741824, "1 GB"},
                      SizeCase{1073741825, "1 GB"}, SizeCase{1610612736, "1.5 GB"},
                      SizeCase{5368709120, "5 GB"},
                      // Halves go to the even neighbour: 1.125 KB -> 1.12, 1.375 KB -> 1.38.
                      SizeCase{1152, "1.12 KB"}, SizeCase{1408, "1.38 KB"}));

} // namespace
