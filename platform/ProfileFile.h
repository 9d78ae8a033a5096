#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// An INI file with the semantics of the Windows profile-string functions, which the
// updater and hand-edited stations rely on:
//  - section and key names compare without regard to case; the first occurrence wins;
//  - a value is the text after '=', trimmed; a value in matching quotes loses them;
//  - lines the program does not understand, and keys it never writes, survive every save;
//  - integers accept decimal, "0x" and "$" hexadecimal; malformed values give the default.
// The file is GBK text. Saving is atomic. A ProfileFile object is not shared between
// threads; concurrent writers of one file go through update(), which serialises them.
class ProfileFile final {
public:
  explicit ProfileFile(QString path);

  // Loads the file (a missing or unreadable file reads as empty).
  [[nodiscard]] static ProfileFile load(const QString& path);

  // Loads the file, applies the change and saves it, all under one process-wide lock,
  // so two threads saving the same file never lose each other's keys.
  static bool update(const QString& path, const std::function<void(ProfileFile&)>& change);

  [[nodiscard]] const QString& path() const { return m_path; }
  [[nodiscard]] bool fileExisted() const { return m_existed; }
  [[nodiscard]] bool hasSection(const QString& section) const;

  // The trimmed text after '=' exactly as stored (quotes kept); nullopt when absent.
  [[nodiscard]] std::optional<QString> rawValue(const QString& section, const QString& key) const;

  [[nodiscard]] QString readString(const QString& section, const QString& key, const QString& fallback) const;
  [[nodiscard]] int readInteger(const QString& section, const QString& key, int fallback) const;
  [[nodiscard]] bool readBool(const QString& section, const QString& key, bool fallback) const;
  // Dates are stored as yyyy-MM-dd.
  [[nodiscard]] QDate readDate(const QString& section, const QString& key, const QDate& fallback) const;

  void writeString(const QString& section, const QString& key, const QString& value);
  void writeInteger(const QString& section, const QString& key, qint64 value);
  void writeBool(const QString& section, const QString& key, bool value);
  void writeDate(const QString& section, const QString& key, const QDate& value);
  void deleteKey(const QString& section, const QString& key);
  void ensureSection(const QString& section);

  [[nodiscard]] QByteArray toBytes() const;
  bool save() const;

private:
  struct Location {
    int sectionLine = -1;   // index of the "[section]" line
    int keyLine = -1;       // index of the "key=value" line
    int insertAfter = -1;   // last non-blank line of the section, for new keys
  };
  [[nodiscard]] Location locate(const QString& section, const QString& key) const;

  QString m_path;
  QStringList m_lines;
  bool m_existed = false;
};

// Integer text as Delphi's StrToInt reads it: optional sign, decimal or "$"/"0x" hexadecimal.
[[nodiscard]] std::optional<int> parseProfileInteger(const QString& text);
