/*
 * Covers colour templates on disk, from the bytes of ColorTemplate.xml to the list shared by the
 * whole process. The file tests write and read through ColorTemplateFile and look at raw bytes,
 * because encoding, attribute order and number format are part of what is checked. The list test
 * runs load, edit, save, free and reload against a temporary program folder, and must put the
 * global folder and list back at the end.
 */
#include "ColorTemplateFile.h"
#include "ColorTemplateList.h"
#include "ProgramFolder.h"
#include "TextCodec.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A failed ASSERT leaves only this helper, not the calling test, which carries on without the
// file.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file that cannot be opened reads as empty.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ColorTemplateFile, WritesEveryValueInFileOrderAndReadsItBack) {
  TColorTemplate t;
  t.name = QStringLiteral("暖色");
  t.RGBLevels = {1, 1.5f, 250, 2, 253};
  t.RedLevels = {3, 0.75f, 240, 4, 251};
  t.GreenLevels = {5, 2.0f, 230, 6, 249};
  t.BlueLevels = {7, 9.99f, 220, 8, 247};
  t.Hue = -30;
  t.Saturat = 40;
  t.Bright = -5;
  t.Contrast = 12;
  t.Gamma = 1.35f;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ColorTemplate.xml"));
  ASSERT_TRUE(ColorTemplateFile::write(path, {t, TColorTemplate{}}));

  const QByteArray bytes = readBytes(path);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>"));
  EXPECT_TRUE(bytes.contains(TextCodec::toGbk(QStringLiteral("暖色"))));
  // Floats must be written in their shortest form: 1.35f as 1.35, without the digits a conversion
  // to double would show, and 2.0f as 2.
  const QByteArray expectedItem =
      "name=\"" + TextCodec::toGbk(QStringLiteral("暖色")) +
      "\" RGBShadow=\"1\" RGBMidtones=\"1.5\" RGBHighlight=\"250\" RGBOutShadow=\"2\" RGBOutHighlight=\"253\""
      " RShadow=\"3\" RMidtones=\"0.75\" RHighlight=\"240\" ROutShadow=\"4\" ROutHighlight=\"251\""
      " GShadow=\"5\" GMidtones=\"2\" GHighlight=\"230\" GOutShadow=\"6\" GOutHighlight=\"249\""
      " BShadow=\"7\" BMidtones=\"9.99\" BHighlight=\"220\" BOutShadow=\"8\" BOutHighlight=\"247\""
      " Hue=\"-30\" Saturat=\"40\" Bright=\"-5\" Contrast=\"12\" Gamma=\"1.35\"";
  EXPECT_TRUE(bytes.contains(expectedItem)) << bytes.constData();

  const QList<TColorTemplate> back = ColorTemplateFile::read(path);
  ASSERT_EQ(back.size(), 2);
  // Exact equality, floats included, so the short text must still read back as the same float.
  EXPECT_EQ(back.at(0), t);
  EXPECT_EQ(back.at(1), TColorTemplate{});
}

TEST(ColorTemplateFile, ReadsLeniently) {
  const QByteArray document =
      "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<ColorData>"
      "<ITEM name=\"a\" Hue=\"15\" hue=\"99\" Gamma=\"1.35\" Unknown=\"x\"/>" // case-blind element, exact attributes
      "<Other name=\"ignored\" Hue=\"40\"/>"                                 // still a (default) template
      "<Item name=\"b\" Contrast=\"abc\" Bright=\"\" RGBMidtones=\"zz\" Gamma=\"nan\" RHighlight=\" 200 \"/>"
      "</ColorData>";
  const auto root = Xml::parse(document);
  ASSERT_TRUE(root.has_value());
  const QList<TColorTemplate> list = ColorTemplateFile::fromXml(*root);
  // Each child element makes a template, whatever its name; only the one called Other has its
  // attributes ignored.
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list.at(0).name, QStringLiteral("a"));
  EXPECT_EQ(list.at(0).Hue, 15);
  EXPECT_EQ(list.at(0).Gamma, 1.35f);
  EXPECT_EQ(list.at(1), TColorTemplate{});
  EXPECT_EQ(list.at(2).Contrast, 0);
  EXPECT_EQ(list.at(2).Bright, 0);
  EXPECT_EQ(list.at(2).RGBLevels.Midtones, 0.0f) << "unparsable numbers read as 0 (and then work as 1.0)";
  EXPECT_EQ(list.at(2).Gamma, 0.0f);
  EXPECT_EQ(list.at(2).RedLevels.Highlight, 200);
  EXPECT_EQ(list.at(2).GreenLevels.Highlight, 255) << "absent attributes keep their defaults";
}

TEST(ColorTemplateFile, MissingOrBrokenFilesGiveAnEmptyListAndKeepTheBrokenOne) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ColorTemplate.xml"));
  EXPECT_TRUE(ColorTemplateFile::read(path).isEmpty());

  writeBytes(path, "<ColorData><Item name=\"a\"></ColorData>");
  QString error;
  EXPECT_TRUE(ColorTemplateFile::read(path, &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
  // The broken file is copied, not moved: had it gone, reading path would give nothing and the two
  // would differ.
  EXPECT_EQ(readBytes(path + QStringLiteral(".unreadable")), readBytes(path));
}

TEST(ColorTemplateList, LoadsAndSavesTheProcessWideListInTheProgramFolder) {
  QTemporaryDir dir;
  // The folder is global to the process, so it is remembered here and restored in the last line
  // for the tests that follow.
  const QString previousFolder = ProgramFolder();
  SetProgramFolder(dir.path());
  writeBytes(dir.filePath(QStringLiteral("ColorTemplate.xml")),
             "<?xml version=\"1.0\" encoding=\"gb2312\"?><ColorData><Item name=\"x\" Gamma=\"1.35\"/></ColorData>");
  LoadColorTemplates();
  ASSERT_EQ(ColorTemplates().count(), 1);
  EXPECT_EQ(ColorTemplates().at(0)->Gamma, 1.35f);
  // An index past either end gives an empty optional, so check it before using the template.
  EXPECT_FALSE(ColorTemplates().at(1).has_value());
  EXPECT_FALSE(ColorTemplates().at(-1).has_value());

  TColorTemplate added;
  added.name = QStringLiteral("y");
  ColorTemplates().append(added);
  ASSERT_TRUE(SaveColorTemplates());
  EXPECT_TRUE(readBytes(dir.filePath(QStringLiteral("ColorTemplate.xml"))).contains("Gamma=\"1.35\""));

  // Freeing empties the list in memory only; the file keeps both templates, as the reload shows.
  FreeColorTemplates();
  EXPECT_EQ(ColorTemplates().count(), 0);
  LoadColorTemplates();
  EXPECT_EQ(ColorTemplates().count(), 2);
  // This removal is not saved: the file still has two entries, the list one, which is the count
  // expected after the failed save.
  EXPECT_TRUE(ColorTemplates().remove(0));
  EXPECT_EQ(ColorTemplates().at(0)->name, QStringLiteral("y"));

  SetProgramFolder(dir.filePath(QStringLiteral("no-such-folder")));
  EXPECT_FALSE(SaveColorTemplates());
  EXPECT_EQ(ColorTemplates().count(), 1) << "a failed save leaves the list as edited";
  FreeColorTemplates();
  SetProgramFolder(previousFolder);
}

} // namespace
