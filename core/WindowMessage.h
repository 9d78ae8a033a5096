#pragma once

// The messages workers send to windows. The numbers are fixed: the journal, the logs and
// every worker rely on them, so they never change and are never reused.
enum class WindowMessage : int {
  WM_PHOTO_IMPORTED = 1126,      // import worker: one photo imported; wParam photo count, payload the record
  WM_IMPORT_FINISHED = 1127,     // import worker ended
  WM_PRINT_TASK = 1128,          // print thread: wParam 0 changed, 1 printed/cancelled, 2 queue changed
  WM_FTP_TASK = 1129,            // FTP transfer thread: wParam 0 progress, 1 finished and removed
  WM_HTTP_REPLY = 1131,          // request worker: wParam 1 reply text, 0 failure text
  WM_PRINT_IDLE = 1132,          // print queue empty
  WM_PRINT_RECORDS_IDLE = 1133,  // print-record queue empty
  WM_WATCH_FOLDER = 1134,        // watched folder changed
  WM_UPDATE_CHECK = 1135,        // update-check progress, wParam 0 to 3
  WM_FTP_IDLE = 1137,            // transfer queue empty
  WM_RECOVER_ITEM = 1138,        // one restored photo record
  WM_RECOVER_STAGE = 1139,       // a recovery stage finished, payload number 0 to 6
  WM_OFFLINE_COPY = 1140,        // offline export: wParam 0 one step, 1 finished
  WM_PRINT_RECORD_SENT = 1142,   // one print record accepted or moved offline; payload the record text
  WM_HTTP_START = 1143,          // a request was created
  WM_UPLOAD_RECORD_SENT = 1144,  // one upload record accepted or moved offline; payload the file number
  WM_UPLOAD_RECORDS_IDLE = 1145, // upload-record queue empty
  WM_OFFLINE_STAGE = 1146,       // stage of the offline upload tool
  WM_NET_ERROR = 1147,           // a network failure; the main window offers to go offline
  WM_TRAY_ICON = 1151,           // notification-area icon callback
  WM_PRINTER_STATE = 1160,       // printer-state monitor: a watched printer's state or media count changed
};

// The message's name ("WM_PRINT_TASK"), or "WM_UNKNOWN" for a number outside the table.
[[nodiscard]] const char* windowMessageName(WindowMessage message);
