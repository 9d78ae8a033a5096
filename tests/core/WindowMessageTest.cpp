/*
 * Two independent sets of checks on the messages that pass between the station and its workers.
 * The first walks a fixed table of message values, numbers and names, so a renumbered or renamed
 * message fails with its name in the output. The second wraps records, a number and a text in
 * payloads and reads them back through matching and non-matching accessors. The two stub structs
 * exist only to give the payload two unrelated record types.
 */
#include "MessagePayload.h"
#include "WindowMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

struct NumberRow {
  WindowMessage message;
  int number;
  const char* name;
};

// The numbers are part of the station's contract with every worker.
const NumberRow kNumbers[] = {
    {WindowMessage::WM_PHOTO_IMPORTED, 1126, "WM_PHOTO_IMPORTED"},
    {WindowMessage::WM_IMPORT_FINISHED, 1127, "WM_IMPORT_FINISHED"},
    {WindowMessage::WM_PRINT_TASK, 1128, "WM_PRINT_TASK"},
    {WindowMessage::WM_FTP_TASK, 1129, "WM_FTP_TASK"},
    {WindowMessage::WM_HTTP_REPLY, 1131, "WM_HTTP_REPLY"},
    {WindowMessage::WM_PRINT_IDLE, 1132, "WM_PRINT_IDLE"},
    {WindowMessage::WM_PRINT_RECORDS_IDLE, 1133, "WM_PRINT_RECORDS_IDLE"},
    {WindowMessage::WM_WATCH_FOLDER, 1134, "WM_WATCH_FOLDER"},
    {WindowMessage::WM_UPDATE_CHECK, 1135, "WM_UPDATE_CHECK"},
    {WindowMessage::WM_FTP_IDLE, 1137, "WM_FTP_IDLE"},
    {WindowMessage::WM_RECOVER_ITEM, 1138, "WM_RECOVER_ITEM"},
    {WindowMessage::WM_RECOVER_STAGE, 1139, "WM_RECOVER_STAGE"},
    {WindowMessage::WM_OFFLINE_COPY, 1140, "WM_OFFLINE_COPY"},
    {WindowMessage::WM_PRINT_RECORD_SENT, 1142, "WM_PRINT_RECORD_SENT"},
    {WindowMessage::WM_HTTP_START, 1143, "WM_HTTP_START"},
    {WindowMessage::WM_UPLOAD_RECORD_SENT, 1144, "WM_UPLOAD_RECORD_SENT"},
    {WindowMessage::WM_UPLOAD_RECORDS_IDLE, 1145, "WM_UPLOAD_RECORDS_IDLE"},
    {WindowMessage::WM_OFFLINE_STAGE, 1146, "WM_OFFLINE_STAGE"},
    {WindowMessage::WM_NET_ERROR, 1147, "WM_NET_ERROR"},
    {WindowMessage::WM_TRAY_ICON, 1151, "WM_TRAY_ICON"},
    {WindowMessage::WM_PRINTER_STATE, 1160, "WM_PRINTER_STATE"},
};

} // namespace

TEST(WindowMessage, NumbersAndNamesMatchTheTable) {
  std::set<int> seen;
  for (const NumberRow& row : kNumbers) {
    EXPECT_EQ(static_cast<int>(row.message), row.number) << row.name;
    EXPECT_STREQ(windowMessageName(row.message), row.name);
    // insert() returns false in .second when the number is already in the set, so two rows that
    // share a number fail here even if each agrees with its own enum value.
    EXPECT_TRUE(seen.insert(row.number).second) << "duplicate " << row.number;
  }
  // 1130 lies in a gap of the table, between 1129 and 1131, so it stands for a number without a
  // name.
  EXPECT_STREQ(windowMessageName(static_cast<WindowMessage>(1130)), "WM_UNKNOWN");
}

namespace {
struct PrintTaskStub {
  int copies = 1;
};
struct UploadTaskStub {
  int percent = 0;
};
} // namespace

TEST(MessagePayload, RecordsAreReadOnlyAsTheTypeTheyWereSentWith) {
  PrintTaskStub task;
  const MessagePayload payload = MessagePayload::fromRecord(task);
  // The address is compared, not the content: the payload refers to the caller's record, which
  // must therefore outlive it.
  EXPECT_EQ(payload.record<PrintTaskStub>(), &task);
  EXPECT_EQ(payload.record<const PrintTaskStub>(), &task);
  // A mismatched type gives null rather than a reinterpreted pointer, so receivers can test the
  // result.
  EXPECT_EQ(payload.record<UploadTaskStub>(), nullptr);
  EXPECT_EQ(payload.number(), 0);
  EXPECT_TRUE(payload.text().isEmpty());

  const PrintTaskStub frozen;
  const MessagePayload constPayload = MessagePayload::fromRecord(frozen);
  EXPECT_EQ(constPayload.record<PrintTaskStub>(), nullptr) << "a const record is never handed out writable";
  EXPECT_EQ(constPayload.record<const PrintTaskStub>(), &frozen);

  EXPECT_EQ(MessagePayload::fromNumber(5).number(), 5);
  EXPECT_EQ(MessagePayload::fromNumber(5).record<PrintTaskStub>(), nullptr);
  EXPECT_EQ(MessagePayload::fromText(QStringLiteral("操作成功")).text(), QStringLiteral("操作成功"));
  EXPECT_EQ(MessagePayload().kind(), MessagePayload::Kind::None);
}
