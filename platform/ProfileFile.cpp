/*
 * Keeps the file as a list of text lines and edits those lines in place, which is how unknown
 * lines survive a save. Lookups and edits go through locate(), which scans from the top; the typed
 * readers parse the text it leads to, and the typed writers format theirs for writeString(). Edits
 * stay in memory until save() encodes the whole list. update() holds a lock from load to save,
 * while a direct save() takes none.
 */
#include "ProfileFile.h"

#include "AtomicFile.h"
#include "TextCodec.h"

#include <QFile>
#include <QMutex>

#include <utility>

namespace {

QMutex& profileWriteLock() {
  static QMutex lock;
  return lock;
}

// Text after the ']' is ignored and blanks inside the brackets are dropped, so "[ Main ] x" names
// "Main". A '[' with no ']' is not a header.
std::optional<QString> sectionName(const QString& line) {
  const QString trimmed = line.trimmed();
  if (trimmed.startsWith(u'[')) {
    const qsizetype close = trimmed.indexOf(u']');
    if (close > 0) {
      return trimmed.mid(1, close - 1).trimmed();
    }
  }
  return std::nullopt;
}

// Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". Comment lines (';') and lines
// with no key are refused; key may already be overwritten by then.
bool splitKeyValue(const QString& line, QString& key, QString& value) {
  const qsizetype eq = line.indexOf(u'=');
  if (eq < 0) {
    return false;
  }
  key = line.left(eq).trimmed();
  if (key.isEmpty() || key.startsWith(u';')) {
    return false;
  }
  value = line.mid(eq + 1).trimmed();
  return true;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// The sign comes off first, then the base prefix, so "-$10" is -16. A sign or prefix with nothing
// after it is malformed.
std::optional<int> parseProfileInteger(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) {
    return std::nullopt;
  }
  bool negative = false;
  if (t.startsWith(u'-') || t.startsWith(u'+')) {
    negative = t.startsWith(u'-');
    t.remove(0, 1);
  }
  int base = 10;
  if (t.startsWith(u'$')) {
    base = 16;
    t.remove(0, 1);
  } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    t.remove(0, 2);
  }
  if (t.isEmpty()) {
    return std::nullopt;
  }
  // Checked by hand because toULongLong() would take a second sign, as in "++5", and isDigit()
  // accepts digits outside ASCII.
  for (QChar c : t) {
    if (base == 10 ? !c.isDigit() || c.unicode() > 127 : !isxdigit(c.toLatin1()) || c.unicode() > 127) {
      return std::nullopt;
    }
  }
  bool ok = false;
  const qulonglong magnitude = t.toULongLong(&ok, base);
  if (!ok) {
    return std::nullopt;
  }
  if (base == 16) {
    // Hexadecimal text names a 32-bit pattern: $FFFFFFFF is -1.
    if (magnitude > 0xFFFFFFFFull) {
      return std::nullopt;
    }
    const auto bits = static_cast<qint32>(static_cast<quint32>(magnitude));
    return negative ? -bits : bits;
  }
  const qint64 signedValue = negative ? -static_cast<qint64>(magnitude) : static_cast<qint64>(magnitude);
  // The range is lopsided: -2147483648 passes and 2147483648 does not.
  if (magnitude > 0x80000000ull || signedValue > INT32_MAX || signedValue < INT32_MIN) {
    return std::nullopt;
  }
  return static_cast<int>(signedValue);
}

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

ProfileFile ProfileFile::load(const QString& path) {
  ProfileFile profile(path);
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    profile.m_existed = true;
    QString text = TextCodec::fromGbk(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    profile.m_lines = text.split(u'\n');
    // Text ending in a line break splits into one extra empty line. Dropping it keeps each load
    // and save from growing the file, since toBytes() ends every line with a break.
    if (!profile.m_lines.isEmpty() && profile.m_lines.last().isEmpty()) {
      profile.m_lines.removeLast();
    }
  }
  return profile;
}

bool ProfileFile::update(const QString& path, const std::function<void(ProfileFile&)>& change) {
  // One lock serves every path and is not recursive, so change must not call update() itself, even
  // for another file.
  QMutexLocker locker(&profileWriteLock());
  ProfileFile profile = load(path);
  change(profile);
  return profile.save();
}

// With the lines "[A]", "x=1", "", "[B]", looking for y in A gives sectionLine 0, insertAfter 1
// and keyLine -1, so a new key goes in at index 2, above the blank line. An empty key looks for
// the section alone.
ProfileFile::Location ProfileFile::locate(const QString& section, const QString& key) const {
  Location where;
  bool inSection = false;
  for (int i = 0; i < m_lines.size(); ++i) {
    const QString& line = m_lines.at(i);
    if (const auto name = sectionName(line)) {
      if (inSection) {
        break; // only the first section of that name counts
      }
      inSection = sameName(*name, section);
      if (inSection) {
        where.sectionLine = i;
        where.insertAfter = i;
      }
      continue;
    }
    if (!inSection) {
      continue;
    }
    // Comments and unknown lines count too, so a new key lands below them.
    if (!line.trimmed().isEmpty()) {
      where.insertAfter = i;
    }
    QString k;
    QString v;
    if (!key.isEmpty() && splitKeyValue(line, k, v) && sameName(k, key)) {
      where.keyLine = i;
      return where;
    }
  }
  return where;
}

bool ProfileFile::hasSection(const QString& section) const { return locate(section, QString()).sectionLine >= 0; }

std::optional<QString> ProfileFile::rawValue(const QString& section, const QString& key) const {
  const Location where = locate(section, key);
  if (where.keyLine < 0) {
    return std::nullopt;
  }
  QString k;
  QString v;
  // The result needs no check: locate() has already split this same line.
  splitKeyValue(m_lines.at(where.keyLine), k, v);
  return v;
}

QString ProfileFile::readString(const QString& section, const QString& key, const QString& fallback) const {
  const auto raw = rawValue(section, key);
  if (!raw) {
    return fallback;
  }
  QString v = *raw;
  // Needs two characters, so a lone quote mark stays. One pair is removed and the inside is not
  // trimmed, which lets quotes protect outer blanks.
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
    v = v.mid(1, v.size() - 2);
  }
  return v;
}

int ProfileFile::readInteger(const QString& section, const QString& key, int fallback) const {
  const auto raw = rawValue(section, key);
  if (!raw) {
    return fallback;
  }
  // Goes through readString() so that a quoted number such as "5" is still read as 5.
  return parseProfileInteger(readString(section, key, QString())).value_or(fallback);
}

// Any non-zero number is true. A word such as "true" is not a number and gives the fallback.
bool ProfileFile::readBool(const QString& section, const QString& key, bool fallback) const {
  return readInteger(section, key, fallback ? 1 : 0) != 0;
}

QDate ProfileFile::readDate(const QString& section, const QString& key, const QDate& fallback) const {
  // An absent key reads as empty text, which is no valid date, so it takes the same path to the
  // fallback as a malformed one.
  const QDate date = QDate::fromString(readString(section, key, QString()), QStringLiteral("yyyy-MM-dd"));
  return date.isValid() ? date : fallback;
}

void ProfileFile::writeString(const QString& section, const QString& key, const QString& value) {
  // A line break in a value would split it into a second key on the next load.
  QString clean = value;
  clean.replace(u'\r', u' ').replace(u'\n', u' ');
  const QString line = key + u'=' + clean;
  const Location where = locate(section, key);
  if (where.keyLine >= 0) {
    // The whole line is replaced, so the key takes the caller's spelling and old quotes go.
    m_lines[where.keyLine] = line;
  } else if (where.sectionLine >= 0) {
    m_lines.insert(where.insertAfter + 1, line);
  } else {
    // A new section goes at the end of the file, where it cannot cut another section in two.
    m_lines.append(u'[' + section + u']');
    m_lines.append(line);
  }
}

void ProfileFile::writeInteger(const QString& section, const QString& key, qint64 value) {
  writeString(section, key, QString::number(value));
}

void ProfileFile::writeBool(const QString& section, const QString& key, bool value) {
  writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProfileFile::writeDate(const QString& section, const QString& key, const QDate& value) {
  // An invalid date is written as empty text, which readDate() turns back into its fallback.
  writeString(section, key, value.toString(QStringLiteral("yyyy-MM-dd")));
}

// Removes the first match only; a later duplicate of the key would then be the one found.
void ProfileFile::deleteKey(const QString& section, const QString& key) {
  const Location where = locate(section, key);
  if (where.keyLine >= 0) {
    m_lines.removeAt(where.keyLine);
  }
}

void ProfileFile::ensureSection(const QString& section) {
  if (!hasSection(section)) {
    m_lines.append(u'[' + section + u']');
  }
}

QByteArray ProfileFile::toBytes() const {
  QByteArray out;
  for (const QString& line : m_lines) {
    out += TextCodec::toGbk(line);
    out += "\r\n";
  }
  return out;
}

bool ProfileFile::save() const { return AtomicFile::write(m_path, toBytes()); }
