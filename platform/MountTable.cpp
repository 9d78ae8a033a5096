/*
 * Turns mountinfo text into MountEntry values and compares lists of them. parse() hands each line
 * to parseLine(), which finds the fields around the "-" separator and decodes their escapes.
 * deviceMounts() and diff() work on the resulting lists alone and keep their order.
 */
#include "MountTable.h"

#include <QFile>

#include <algorithm>

namespace {

QString unescape(QByteArrayView field) {
  QByteArray bytes;
  bytes.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    const char c = field[i];
    // All three digits must lie within the field; a backslash too near the end is copied as an
    // ordinary character.
    if (c == '\\' && i + 3 < field.size()) {
      const char a = field[i + 1];
      const char b = field[i + 2];
      const char d = field[i + 3];
      const auto octal = [](char x) { return x >= '0' && x <= '7'; };
      if (octal(a) && octal(b) && octal(d)) {
        // For \040 this gives (0 << 6) | (4 << 3) | 0 = 32, a space. Adding 3 to i, plus the
        // loop's own step, passes the whole escape.
        bytes.append(static_cast<char>(((a - '0') << 6) | ((b - '0') << 3) | (d - '0')));
        i += 3;
        continue;
      }
    }
    bytes.append(c);
  }
  // Converted only once all bytes are joined, since one character may be spread over several
  // escaped bytes.
  return QFile::decodeName(bytes);
}

// Leaves value untouched when the text is not a number that fits an unsigned int.
bool parseNumber(QByteArrayView text, unsigned& value) {
  bool ok = false;
  const uint parsed = text.toByteArray().toUInt(&ok);
  if (ok) {
    value = parsed;
  }
  return ok;
}

// "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue"
bool parseLine(QByteArrayView line, MountEntry& entry) {
  QList<QByteArrayView> fields;
  qsizetype start = 0;
  while (start < line.size()) {
    qsizetype end = line.indexOf(' ', start);
    if (end < 0) {
      end = line.size();
    }
    // Repeated spaces yield no empty fields, so the fixed positions used below stay correct.
    if (end > start) {
      fields.append(line.sliced(start, end - start));
    }
    start = end + 1;
  }
  // Six fixed fields, any number of optional ones, the "-" separator, then three more.
  const auto separator =
      std::find(fields.begin() + std::min<qsizetype>(6, fields.size()), fields.end(), QByteArrayView("-"));
  // Ten is the shortest valid line: six fixed fields, the separator and three more. The example
  // above has 11, with the separator at index 7, the type at 8 and the source at 9. The distance
  // check keeps separator + 2 inside the list.
  if (fields.size() < 10 || separator == fields.end() || fields.end() - separator < 3) {
    return false;
  }
  unsigned mountId = 0;
  unsigned parentId = 0;
  const QByteArrayView device = fields[2];
  const qsizetype colon = device.indexOf(':');
  // The colon test comes before the device field is split, because first() and sliced() need a
  // valid position.
  if (!parseNumber(fields[0], mountId) || !parseNumber(fields[1], parentId) || colon < 0 ||
      !parseNumber(device.first(colon), entry.major) || !parseNumber(device.sliced(colon + 1), entry.minor)) {
    return false;
  }
  entry.mountId = static_cast<int>(mountId);
  entry.parentId = static_cast<int>(parentId);
  entry.root = unescape(fields[3]);
  entry.mountPoint = unescape(fields[4]);
  entry.fsType = unescape(*(separator + 1));
  entry.source = unescape(*(separator + 2));
  return true;
}

} // namespace

namespace MountTable {

QList<MountEntry> parse(const QByteArray& mountinfo) {
  QList<MountEntry> entries;
  for (const QByteArray& line : mountinfo.split('\n')) {
    // Each line gets a fresh entry, because parseLine() may already have set major when it rejects
    // the line.
    MountEntry entry;
    // The empty piece after the final newline has no fields and is rejected like a malformed line.
    if (parseLine(line.trimmed(), entry)) {
      entries.append(entry);
    }
  }
  return entries;
}

QList<MountEntry> deviceMounts(const QList<MountEntry>& entries) {
  QList<MountEntry> firstMounts;
  for (const MountEntry& entry : entries) {
    if (entry.major == 0) {
      continue;
    }
    // Only the device number is compared: with 8:17 mounted at /a and then at /b, the entry for /a
    // stays.
    const bool seen = std::any_of(firstMounts.cbegin(), firstMounts.cend(), [&](const MountEntry& other) {
      return other.major == entry.major && other.minor == entry.minor;
    });
    if (!seen) {
      firstMounts.append(entry);
    }
  }
  return firstMounts;
}

bool sameDrive(const MountEntry& a, const MountEntry& b) {
  // Labels are left out on purpose of the match: a freshly parsed entry without one still equals
  // its labelled predecessor.
  return a.major == b.major && a.minor == b.minor && a.mountPoint == b.mountPoint;
}

Diff diff(const QList<MountEntry>& before, const QList<MountEntry>& now) {
  // Captures nothing it changes; both passes use it with the lists swapped, so an entry in both
  // readings appears in neither result.
  const auto containedIn = [&](const QList<MountEntry>& list, const MountEntry& entry) {
    return std::any_of(list.cbegin(), list.cend(), [&](const MountEntry& other) { return sameDrive(other, entry); });
  };
  Diff result;
  for (const MountEntry& entry : now) {
    if (!containedIn(before, entry)) {
      result.arrivals.append(entry);
    }
  }
  for (const MountEntry& entry : before) {
    if (!containedIn(now, entry)) {
      result.removals.append(entry);
    }
  }
  return result;
}

} // namespace MountTable
