/*
 * Catalogues of print packages and external programs are written as XML into a temporary folder,
 * loaded into lists and compared entry by entry. Most inputs are written by hand in GBK to fix how
 * leniently the loaders read; one test saves lists and loads them again instead. Loading appends
 * to the list it is given, so each test starts from a fresh list or counts what was already there.
 * The last test works on the process-wide lists and the program folder, which outlive a single
 * test, and so empties the lists at its end.
 */
#include "PrintPackageCatalogue.h"
#include "ProgramFolder.h"
#include "TextCodec.h"
#include "ThridProgramCatalogue.h"
#include "XmlDocument.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class XmlCatalogueTest : public ::testing::Test {
protected:
  QString file(const QString& name) const { return m_dir.filePath(name); }

  // The text is stored as GBK bytes to agree with the gb2312 declaration in the XML. The open is
  // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
  QString writeGbk(const QString& name, const QString& text) const {
    QFile out(file(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(TextCodec::toGbk(text));
    return out.fileName();
  }

  QTemporaryDir m_dir;
};

TEST_F(XmlCatalogueTest, PackagesReadAnyRootAndLenientItems) {
  // Hand-written file: another root name, lower-case item, a capitalised attribute name,
  // a foreign element and numbers that are not whole decimals.
  const QString path = writeGbk(QStringLiteral("PrintPackage.xml"), QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"
      "<Packages>\r\n"
      "  <Item name=\"全家福\" copies=\"3\" amount=\"50\" colour=\"red\"/>\r\n"
      "  <item name=\"small\" copies=\"1.5\" amount=\"abc\"/>\r\n"
      "  <ITEM Name=\"lost\" copies=\"-2\" amount=\"\"/>\r\n"
      "  <Other name=\"ignored\" copies=\"4\" amount=\"4\"/>\r\n"
      "</Packages>\r\n"));

  QList<TPrintPackage> packages{{QStringLiteral("kept"), 1, 1}};
  LoadPrintPackages(packages, path);

  // One entry was there before and each of the four child elements adds one, whatever its tag: 1 +
  // 4 = 5.
  ASSERT_EQ(packages.size(), 5);
  EXPECT_EQ(packages[0].name, QStringLiteral("kept")); // loading appends
  EXPECT_EQ(packages[1].name, QStringLiteral("全家福"));
  EXPECT_EQ(packages[1].copies, 3);
  EXPECT_EQ(packages[1].amount, 50);
  EXPECT_EQ(packages[2].name, QStringLiteral("small"));
  EXPECT_EQ(packages[2].copies, 0);
  EXPECT_EQ(packages[2].amount, 0);
  // Attribute names are matched exactly, so "Name" is not read as the name, while copies="-2" in
  // the same element still is.
  EXPECT_EQ(packages[3].name, QString());
  EXPECT_EQ(packages[3].copies, -2);
  // The foreign element takes a place in the list but none of its attributes are read, although
  // they carry the right names.
  EXPECT_EQ(packages[4].name, QString());
  EXPECT_EQ(packages[4].copies, 0);
  EXPECT_EQ(packages[4].amount, 0);
}

TEST_F(XmlCatalogueTest, PackageNumbersThatAreNotWholeDecimalsReadAsZero) {
  // Each text goes into both number attributes. 99999999999 is made of digits only but does not
  // fit a 32-bit int, so it reads as 0 like the malformed ones.
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"12", 12}, {"-7", -7}, {"1.5", 0}, {"1e3", 0}, {"0x10", 0}, {"abc", 0}, {"", 0}, {"99999999999", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString path = writeGbk(QStringLiteral("p.xml"),
        QStringLiteral("<ThridProgram><Item name=\"n\" copies=\"%1\" amount=\"%1\"/></ThridProgram>")
            .arg(QLatin1String(c.text)));
    // The list is new in each round because loading appends; a shared one would grow and break the
    // size check.
    QList<TPrintPackage> packages;
    LoadPrintPackages(packages, path);
    ASSERT_EQ(packages.size(), 1);
    EXPECT_EQ(packages[0].copies, c.expected);
    EXPECT_EQ(packages[0].amount, c.expected);
  }
}

TEST_F(XmlCatalogueTest, ProgramsReadItemsCaseInsensitivelyAndAttributesExactly) {
  const QString path = writeGbk(QStringLiteral("Thridprogram.xml"), QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"gb2312\"?>"
      "<ThridProgram>"
      "<item name=\"修图\" path=\"/opt/edit/bin/edit\"/>"
      "<Item Name=\"Viewer\" PATH=\"/usr/bin/viewer\"/>"
      "<Note>text</Note>"
      "</ThridProgram>"));
  QList<TThridProgram> programs;
  LoadThridPrograms(programs, path);
  // The Note element counts as an entry too, with an empty name, hence three.
  ASSERT_EQ(programs.size(), 3);
  EXPECT_EQ(programs[0].name, QStringLiteral("修图"));
  EXPECT_EQ(programs[0].path, QStringLiteral("/opt/edit/bin/edit"));
  EXPECT_EQ(programs[1].name, QString());
  EXPECT_EQ(programs[1].path, QString());
  EXPECT_EQ(programs[2].name, QString());
}

TEST_F(XmlCatalogueTest, MissingOrBrokenFilesLeaveTheListsAlone) {
  // The root element is never closed. The Item before the break is complete, yet it must not reach
  // the list: a file is taken whole or not at all.
  const QString broken = writeGbk(QStringLiteral("broken.xml"), QStringLiteral("<ThridProgram><Item name=\"a\"/>"));
  QList<TThridProgram> programs{{QStringLiteral("a"), QStringLiteral("/a")}};
  LoadThridPrograms(programs, broken);
  LoadThridPrograms(programs, file(QStringLiteral("missing.xml")));
  EXPECT_EQ(programs.size(), 1);

  QList<TPrintPackage> packages;
  LoadPrintPackages(packages, broken);
  LoadPrintPackages(packages, file(QStringLiteral("missing.xml")));
  EXPECT_TRUE(packages.isEmpty());
}

TEST_F(XmlCatalogueTest, SavedCataloguesReloadUnchanged) {
  // These values strain the round trip: quotes, ampersand and angle brackets need escaping, the
  // entry with two empty strings must not be dropped, and GBK has no code for the emoji, so a
  // plain conversion would lose it.
  const QList<TThridProgram> programs{{QStringLiteral("美图 \"x\" & <y>"), QStringLiteral("/opt/美图/run")},
                                      {QString(), QString()},
                                      {QStringLiteral("emoji 😀"), QStringLiteral("/bin/true")}};
  const QList<TPrintPackage> packages{{QStringLiteral("套餐"), 4, 88}, {QStringLiteral("neg"), -1, 0}};
  ASSERT_TRUE(SaveThridPrograms(programs, file(QStringLiteral("Thridprogram.xml"))));
  ASSERT_TRUE(SavePrintPackages(packages, file(QStringLiteral("PrintPackage.xml"))));

  for (const QString& name : {QStringLiteral("Thridprogram.xml"), QStringLiteral("PrintPackage.xml")}) {
    SCOPED_TRACE(name.toStdString());
    QFile saved(file(name));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>"));
    const auto root = Xml::parse(bytes);
    ASSERT_TRUE(root.has_value());
    // Both catalogues are saved under the same root name, the package file included.
    EXPECT_EQ(root->name, QStringLiteral("ThridProgram"));
  }

  QList<TThridProgram> programsBack;
  LoadThridPrograms(programsBack, file(QStringLiteral("Thridprogram.xml")));
  // The sizes must agree before the loop, which indexes both lists by the same position.
  ASSERT_EQ(programsBack.size(), programs.size());
  for (qsizetype i = 0; i < programs.size(); ++i) {
    EXPECT_EQ(programsBack[i].name, programs[i].name);
    EXPECT_EQ(programsBack[i].path, programs[i].path);
  }
  QList<TPrintPackage> packagesBack;
  LoadPrintPackages(packagesBack, file(QStringLiteral("PrintPackage.xml")));
  ASSERT_EQ(packagesBack.size(), packages.size());
  for (qsizetype i = 0; i < packages.size(); ++i) {
    EXPECT_EQ(packagesBack[i].name, packages[i].name);
    EXPECT_EQ(packagesBack[i].copies, packages[i].copies);
    EXPECT_EQ(packagesBack[i].amount, packages[i].amount);
  }
}

TEST_F(XmlCatalogueTest, ProcessWideListsUseTheProgramFolder) {
  // The load and save calls without arguments take their paths from this folder, so it has to be
  // set before them.
  SetProgramFolder(m_dir.path());
  ThridPrograms().append({QStringLiteral("a"), QStringLiteral("/a")});
  PrintPackages().append({QStringLiteral("p"), 2, 3});
  SaveThridPrograms();
  SavePrintPackages();
  // Emptying the lists first proves that the later entries come from the files; as loading
  // appends, a kept entry would also make the sizes 2.
  FreeThridPrograms();
  FreePrintPackages();
  EXPECT_TRUE(ThridPrograms().isEmpty());
  EXPECT_TRUE(QFile::exists(file(QStringLiteral("Thridprogram.xml"))));
  EXPECT_TRUE(QFile::exists(file(QStringLiteral("PrintPackage.xml"))));

  LoadThridPrograms();
  LoadPrintPackages();
  ASSERT_EQ(ThridPrograms().size(), 1);
  ASSERT_EQ(PrintPackages().size(), 1);
  EXPECT_EQ(PrintPackages()[0].amount, 3);
  FreeThridPrograms();
  FreePrintPackages();
}

} // namespace
