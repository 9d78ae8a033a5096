/*
 * Checks how a paper index is matched to one of the forms a printer queue offers, using fixed form
 * lists. A form may be somewhat larger than the paper, as with bleed, but a different paper size
 * must yield no form rather than a near miss.
 */
#include "PaperFormMatch.h"

#include <gtest/gtest.h>

namespace {

PaperForm form(const char* key, int width, int height) {
  return PaperForm{QString::fromLatin1(key), 256, QSize(width, height), QString::fromLatin1(key)};
}

// The forms of a Gutenprint dye-sub queue (sizes with bleed), of a generic PDF queue, and of a
// virtual printer for one size.
const QList<PaperForm> kDyeSub{form("w288h432", 1041, 1577), form("w360h504", 1295, 1831), form("w432h576", 1577, 2083),
                               form("w288h576", 1041, 2083), form("B7", 904, 1295)};
// Sizes are in tenths of a millimetre, so A4 is 2100 x 2970 and 4 x 6 inches is 1016 x 1524.
const QList<PaperForm> kOffice{form("A6", 1050, 1480), form("A5", 1480, 2100), form("A4", 2100, 2970),
                               form("Letter", 2159, 2794), form("4x6", 1016, 1524)};

// The dye-sub form for paper 0 exceeds it by 25 and 53 units and still matches. Indexes 8 and -1
// lie outside the known papers and must give no form.
TEST(PaperFormMatch, EachPaperFindsItsOwnFormOrNone) {
  const struct {
    const QList<PaperForm>* forms;
    int paperIndex;
    const char* expected; // nullptr: none
  } cases[] = {
      {&kDyeSub, 0, "w288h432"}, {&kDyeSub, 1, "w360h504"}, {&kDyeSub, 2, "w432h576"}, {&kDyeSub, 3, nullptr},
      {&kDyeSub, 4, "w288h576"}, {&kDyeSub, 5, nullptr},    {&kDyeSub, 6, nullptr},    {&kDyeSub, 7, nullptr},
      {&kOffice, 0, "4x6"},      {&kOffice, 5, "A6"},       {&kOffice, 6, "A5"},       {&kOffice, 7, "A4"},
      {&kOffice, 2, nullptr},    {&kOffice, 8, nullptr},    {&kOffice, -1, nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<PaperForm> found = FormForPaperIndex(*c.forms, c.paperIndex);
    if (c.expected == nullptr) {
      // The streamed message is evaluated only when the expectation fails, that is when found has
      // a value, so the dereference is valid.
      EXPECT_FALSE(found.has_value()) << "paper " << c.paperIndex << " matched " << qPrintable(found->key);
    } else {
      ASSERT_TRUE(found.has_value()) << "paper " << c.paperIndex;
      EXPECT_EQ(found->key, QString::fromLatin1(c.expected)) << "paper " << c.paperIndex;
    }
  }
}

// Swapped, the second form equals 1016 x 1524 exactly, while the first is 44 and 56 units too
// large. The exact one wins although it comes later in the list.
TEST(PaperFormMatch, ALandscapeFormServesAndTheClosestWins) {
  const auto found = FormForPaperIndex({form("bleed", 1060, 1580), form("turned", 1524, 1016)}, 0);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->key, QStringLiteral("turned"));
}

} // namespace
