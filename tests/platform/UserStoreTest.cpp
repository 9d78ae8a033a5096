/*
 * Checks that a store in a temporary folder reports missing data as absent and gives back typed
 * values as they were written.
 */
#include "UserStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(UserStore, MissingStoreHasNoKeyAndNoValues) {
  QTemporaryDir dir;
  UserStore store(dir.filePath(QStringLiteral("sub/registry.ini")));
  store.read([](const UserStore::Reader& key) {
    EXPECT_FALSE(key.keyExists());
    EXPECT_FALSE(key.readString(QStringLiteral("mid")).has_value());
  });
}

TEST(UserStore, KeepsValueTypesAndEscapes) {
  QTemporaryDir dir;
  // The sub folder does not exist, so write() has to create it.
  UserStore store(dir.filePath(QStringLiteral("sub/registry.ini")));
  ASSERT_TRUE(store.write([](UserStore::Writer& key) {
    // Quotes, a comma and a backslash are characters an INI file could misread unless they are
    // escaped.
    key.writeString(QStringLiteral("BindingList0"), QStringLiteral("Printer \"A\", C:\\x"));
    // The largest 32-bit value, which would not survive a trip through a signed int.
    key.writeDword(QStringLiteral("FileID"), 4294967295u);
    key.writeString(QStringLiteral("Empty"), QString());
  }));
  store.read([](const UserStore::Reader& key) {
    EXPECT_TRUE(key.keyExists());
    // Looked up in lower case: value names match without regard to case.
    EXPECT_EQ(key.readString(QStringLiteral("bindinglist0")), QStringLiteral("Printer \"A\", C:\\x"));
    EXPECT_EQ(key.readDword(QStringLiteral("FileID")), 4294967295u);
    // A missing value would be an empty optional and differ from QString(), so this also proves
    // that the entry exists.
    EXPECT_EQ(key.readString(QStringLiteral("Empty")), QString());
    EXPECT_FALSE(key.readString(QStringLiteral("FileID")).has_value()) << "a DWORD is not a string";
    EXPECT_FALSE(key.readDword(QStringLiteral("Empty")).has_value()) << "a string is not a DWORD";
  });
}
