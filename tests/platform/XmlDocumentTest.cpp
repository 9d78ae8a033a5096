/*
 * Checks the XML reader and writer: encodings, refusal of bad input, files, recovery of a cut
 * document and the reuse of a serialized child. Most tests build an XmlElement tree or raw bytes,
 * pass them through Xml and compare the outcome. parse() is all or nothing, while parsePrefix()
 * returns what stood before the break and reports through its flag whether the document was whole.
 * For serializeReusing() the plain serialize() output is the reference after each change.
 */
#include "TextCodec.h"
#include "XmlDocument.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(XmlDocument, Gb2312DocumentsAreGbkWithReferencesForTheRest) {
  XmlElement root{QStringLiteral("Log"), {}, {}, {}};
  // Covers three cases in one value: characters GBK has, one it lacks, and markup characters that
  // must be escaped inside an attribute.
  root.addChild(QStringLiteral("Item")).setAttribute(QStringLiteral("Action"), QStringLiteral("打印 😀 <&\"")); 
  const QByteArray bytes = Xml::serialize(root, XmlEncoding::Gb2312);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>"));
  EXPECT_TRUE(bytes.contains(TextCodec::toGbk(QStringLiteral("打印"))));
  EXPECT_TRUE(bytes.contains("&#128512;"));
  const auto back = Xml::parse(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->children.at(0).attribute(QStringLiteral("Action")), QStringLiteral("打印 😀 <&\""));
}

TEST(XmlDocument, ReadsDeclaredEncodings) {
  const QByteArray utf8 = QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><r a='数码'/>").toUtf8();
  const QByteArray latin = QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"caf\xE9\"/>");
  // Without a declaration XML defaults to UTF-8. The text after the child belongs to the root.
  const QByteArray none = QByteArray("<r a=\"x\"><c/>text</r>");
  EXPECT_EQ(Xml::parse(utf8)->attribute(QStringLiteral("a")), QStringLiteral("数码"));
  EXPECT_EQ(Xml::parse(latin)->attribute(QStringLiteral("a")), QStringLiteral("café"));
  const auto plain = Xml::parse(none);
  EXPECT_EQ(plain->children.size(), 1);
  EXPECT_EQ(plain->text, QStringLiteral("text"));
}

TEST(XmlDocument, MalformedInputIsAnErrorNotACrash) {
  QString error;
  EXPECT_FALSE(Xml::parse("<r><unclosed></r>", &error).has_value());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(Xml::parse("", &error).has_value());
  // An unknown encoding is an error, even though this document is plain ASCII and could be read by
  // guessing.
  EXPECT_FALSE(Xml::parse("<?xml version=\"1.0\" encoding=\"no-such-codec\"?><r/>", &error).has_value());

  // Nesting deep enough to exhaust the stack is refused, as is the prefix of such a document.
  const int levels = 200000;
  // Every tag is closed, so depth is the only ground for refusal.
  const QByteArray deep = QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
  EXPECT_FALSE(Xml::parse(deep, &error).has_value());
  EXPECT_TRUE(error.contains(QStringLiteral("deep"))) << qPrintable(error);
  // Starts as true so that the check below proves parsePrefix() cleared it.
  bool complete = true;
  (void)Xml::parsePrefix(deep, &complete, &error);
  EXPECT_FALSE(complete);
  // The counterpart: the depth limit must still let 100 levels through.
  const QByteArray fine = QByteArray("<a>").repeated(100) + QByteArray("</a>").repeated(100);
  EXPECT_TRUE(Xml::parse(fine, &error).has_value()) << qPrintable(error);
}

TEST(XmlDocument, WritesFilesAtomicallyInUtf8) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("data.xml"));
  XmlElement root{QStringLiteral("data"), {{QStringLiteral("n"), QStringLiteral("照片")}}, {}, {}};
  ASSERT_TRUE(Xml::writeFile(path, root, XmlEncoding::Utf8));
  const auto back = Xml::readFile(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->attribute(QStringLiteral("n")), QStringLiteral("照片"));
  // The parent folder does not exist; writeFile() reports failure and does not create it.
  EXPECT_FALSE(Xml::writeFile(dir.filePath(QStringLiteral("missing/x.xml")), root, XmlEncoding::Utf8));
}

TEST(XmlDocument, PrefixOfABrokenDocumentKeepsTheElementsBeforeTheBreak) {
  const QByteArray whole = TextCodec::toGbk(QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"gb2312\"?><Log><Item a=\"一\"/><Item a=\"二\"/><Item a=\"三\"/></Log>"));
  bool complete = false;
  const auto all = Xml::parsePrefix(whole, &complete);
  ASSERT_TRUE(all.has_value());
  EXPECT_TRUE(complete);
  EXPECT_EQ(all->children.size(), 3);

  // Cuts inside the third Item's attribute value. The search text is converted to GBK too, because
  // whole holds GBK bytes. Only the two finished Items may remain.
  const auto cut = Xml::parsePrefix(whole.left(whole.indexOf(TextCodec::toGbk(QStringLiteral("三")))), &complete);
  ASSERT_TRUE(cut.has_value());
  EXPECT_FALSE(complete);
  ASSERT_EQ(cut->children.size(), 2);
  EXPECT_EQ(cut->children[1].attribute(QStringLiteral("a")), QStringLiteral("二"));
  // Every Item is intact here and only the end of the closing Log tag is missing, yet parse()
  // still refuses the document.
  EXPECT_FALSE(Xml::parse(whole.left(whole.size() - 3)).has_value());
  EXPECT_FALSE(Xml::parsePrefix("garbage", &complete).has_value());
}

// A document written with one child reused is the document written whole, byte for byte, in
// both encodings, wherever the child stands; a change inside the child is always written.
TEST(XmlDocument, AReusedChildWritesTheSameBytesAndNeverAStaleOne) {
  // Builds a root with four children and FileList at listAt: 0 puts it first, 1 second and 3 last.
  const auto document = [](qsizetype listAt) {
    XmlElement root{QStringLiteral("RealTime"), {}, {}, {}};
    QStringList names{QStringLiteral("Recover"), QStringLiteral("TransInfo"), QStringLiteral("PrintRecord")};
    names.insert(listAt, QStringLiteral("FileList"));
    for (const QString& name : names) {
      XmlElement& child = root.addChild(name);
      if (name == QLatin1String("Recover")) {
        child.setAttribute(QStringLiteral("NeedRecover"), QStringLiteral("1"));
      }
    }
    // Taken only after all the siblings are added, since growing the list may move its elements
    // and leave a reference dangling.
    XmlElement& list = root.children[listAt];
    // The values that are hard to write: Chinese text, a line break and tab that a parser would
    // turn into spaces if left raw in an attribute, markup with an emoji, and a null string.
    for (const QString& value : {QStringLiteral("海边.png"), QStringLiteral("a\nb\tc"), QStringLiteral("<&>\"' 😀"),
                                 QString()}) {
      XmlElement& item = list.addChild(QStringLiteral("Item"));
      item.setAttribute(QStringLiteral("FileName"), QStringLiteral("/照片/") + value);
      item.setAttribute(QStringLiteral("Frame"), value);
    }
    list.children[1].text = QStringLiteral("line\nnext");
    list.children[2].addChild(QStringLiteral("Extracost")).setAttribute(QStringLiteral("Name"), QStringLiteral("钥匙扣"));
    // Picks Recover in each layout: it is at index 1 when the list comes first, otherwise at index
    // 0.
    root.children[listAt == 0 ? 1 : 0].addChild(QStringLiteral("Item")).setAttribute(QStringLiteral("x"), QStringLiteral("1"));
    return root;
  };
  for (const XmlEncoding encoding : {XmlEncoding::Gb2312, XmlEncoding::Utf8}) {
    for (const qsizetype at : {qsizetype(0), qsizetype(1), qsizetype(3)}) {
      SCOPED_TRACE(testing::Message() << "encoding " << int(encoding) << ", list at " << at);
      XmlElement root = document(at);
      // One cache per encoding and position, kept through the changes below so that stale bytes
      // would show up in a comparison.
      Xml::ReusedChild cache;
      EXPECT_EQ(Xml::serializeReusing(root, encoding, at, cache), Xml::serialize(root, encoding));
      ASSERT_FALSE(cache.bytes.isEmpty()) << "written whole, not reused";
      // Kept as an address: EXPECT_EQ on two const char pointers compares the pointers, not the
      // text, so a rewritten buffer is noticed even if its content is equal.
      const char* written = cache.bytes.constData();

      root.children[at == 0 ? 1 : 0].addChild(QStringLiteral("Item")); // a sibling changed
      EXPECT_EQ(Xml::serializeReusing(root, encoding, at, cache), Xml::serialize(root, encoding));
      EXPECT_EQ(cache.bytes.constData(), written) << "the unchanged list was written anew";

      // From here the list itself changes at three depths: an attribute of one Item, an attribute
      // of the list, and the removal of all its Items. Each must make the cached bytes invalid.
      root.children[at].children[3].setAttribute(QStringLiteral("Frame"), QStringLiteral("金色.png"));
      EXPECT_EQ(Xml::serializeReusing(root, encoding, at, cache), Xml::serialize(root, encoding));
      root.children[at].setAttribute(QStringLiteral("Count"), QStringLiteral("4"));
      EXPECT_EQ(Xml::serializeReusing(root, encoding, at, cache), Xml::serialize(root, encoding));
      root.children[at].children.clear();
      EXPECT_EQ(Xml::serializeReusing(root, encoding, at, cache), Xml::serialize(root, encoding));
    }
  }
}
