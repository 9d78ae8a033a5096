#pragma once

#include "ExtraCost.h"

#include <QDate>
#include <QReadWriteLock>
#include <QString>

#include <array>
#include <functional>

// Prices in whole currency units by paper index 0..7 and index 8 for ID photos.
using TPriceTable = std::array<quint8, 9>;

// Bookmark printing (section "bookmark"). Sizes and positions in millimetres.
struct TBookMarkData {
  bool AutoPrintBookMark = false;
  bool PrintBookMarkID = false;
  QString BookMarkPrint;
  int BookMarkRectX = 0;
  int BookMarkRectY = 7;
  int BookMarkRectWidth = 65;
  int BookMarkRectHeight = 40;
  int BookMarkIdTop = 2;
  quint8 BookMarkStyle = 0;  // 0 single bookmark, 1 on a 4x6 template, 2 on an A4 template
  QString BookMark4x6Frame;
  int BookMark4x6x = 0;
  int BookMark4x6y = 0;
  int BookMark4x6width = 0;
  int BookMark4x6height = 0;
  QString BookMarkA4Frame;
  int BookMarkA4RectX = 0;
  int BookMarkA4RectY = 0;
  int BookMarkA4RectWidth = 0;
  int BookMarkA4RectHeight = 0;

  friend bool operator==(const TBookMarkData&, const TBookMarkData&) = default;
};

// ID-photo sheet printing (section "ThumbPrintData"). Sizes in millimetres.
struct TThumbPrintData {
  QString ThumbPrintName;
  int PaperSize = -1;  // the driver's paper number; -1 = none chosen
  int ThumbSizeX = 0;
  int ThumbSizeY = 0;
  int ThumbSizeWidth = 0;
  int ThumbSizeHeight = 0;
  int HorizontalMargin = 0;
  int VerticalMargin = 0;

  friend bool operator==(const TThumbPrintData&, const TThumbPrintData&) = default;
};

// Printer brand filter, kept in the user store only.
struct TPrintDefine {
  bool EnabledDefine = false;
  QString PrintKeyWord;  // comma-separated, compared without regard to case

  friend bool operator==(const TPrintDefine&, const TPrintDefine&) = default;
};

// Every setting of the station. Fields carry the names of their config.dat keys (or user
// store values); the member initialisers are the defaults a fresh installation runs on.
// Colours are 0x00BBGGRR.
//
// Ownership and locking: one process-wide record, ClientConfig(). The UI thread owns it and
// makes its changes under the write lock (EditClientConfig). Worker threads read a copy
// (ClientConfigSnapshot) or hold ClientConfigLock() for reading. The update-check worker is the
// one worker that writes (ServerVersion, UpdateFile, Updated, AdText), through EditClientConfig;
// the UI thread therefore reads those four under the read lock and may read every other field
// directly. SaveConfig copies the record under the read lock, so never call it while holding
// the write lock. SaveConfig runs on the UI thread and on the update-check worker; it is
// serialised (see ConfigStore.h).
struct TClientConfig {
  QString AgentID = QStringLiteral("11111111111");
  QString Caption = QStringLiteral("Ortivo景点打印软件");
  bool AutoScan = true;
  bool LockedScan = false;
  quint8 Layout = 1;
  TPriceTable Price{};          // user store "Price"
  TPriceTable NotPrintPrice{};  // user store "NotPrintPrice"
  bool ShowCut = true;
  bool ShowPrinted = true;
  quint8 PrintPage = 2;
  bool PrintPhotoID = true;
  bool PrintFolderId = true;
  bool PrintInfo = true;
  int FontSizeScale = 100;
  int QrcodeScale = 100;
  int TextLeftMargins = 0;
  int TextBottomMargins = 0;
  QString Info;
  QString IDFont = QStringLiteral("Tahoma");
  QString InfoFont = QStringLiteral("Tahoma");
  quint32 IDColor = 255;
  quint32 InfoColor = 255;
  bool BindingPrinter = false;
  QString ScanFolder;
  QString PrinterNamer;
  bool AutoRun = true;
  QString Password;       // user store; digest, filled with the digest of "583" when empty
  QString ChildPassword;  // user store; as Password
  QString FramePath;
  bool AutoUpload = true;
  int UpLoadScale = 50;
  bool Compress = true;
  bool Registered = false;
  bool DeleteUSBFile = false;
  quint8 PrintMode = 1;
  bool AutoDelete = true;
  int PhotoSaveDay = 3;
  int SoftVersion = 0;
  int ServerVersion = 0;
  bool AutoLogin = false;
  bool ShowLogin = false;
  QString MonitorPath;
  quint8 MonitorMode = 0;
  int MonitorTime = 10;
  bool MonitorFolder = false;
  QString UpdateFile;
  bool Updated = false;
  bool PrintQrcode = true;
  quint8 UserState = 2;
  quint8 LUserState = 2;
  QString ReceiptPrintName;
  QString MachineName;
  QString Tel;
  QString Address;
  QString AdText;  // memory only: the advertisement of the update server's install.xml
  bool MergeDownloadReceipt = true;
  bool PrintDownloadReceipt = true;
  bool PrintShootReceipt = false;
  bool PrintAccountsReceipt = false;
  bool OnlyPrintDownloadReceipt = false;
  int ShootReceiptCount = 1;
  int DownloadReceiptCount = 1;
  int AccountsCount = 1;
  QString Photographers;
  quint8 FTPUploadMode = 0;
  quint8 FTPTransmittalMode = 0;
  bool EnablePhotoGrapher = false;
  bool EnableExtraCost = false;
  TExtaCostArray ExtraCosts;  // ExtraCost.dat
  bool AutoPrintPhoto = false;
  bool AutoPrintDownloadReceipt = false;
  quint8 AutoPrintPaper = 2;
  int AutoPrintCopies = 1;
  bool AutoUseFrame = false;
  QString AutoUseFrameName;
  bool AutoDeletePhoto = false;
  QString HelpInfo;
  QString HelpTel;
  QString HelpQQ;
  QString HelpPhone;
  QString HelpAddress;
  bool ExtracostUsecopies = false;
  bool EnablePicShow = true;
  int PicShowTime = 3;
  quint8 PicShowMode = 0;
  int DownloadReceiptID = 0;
  int AccountsReceiotID = 0;
  QDate Date = QDate::currentDate();
  TBookMarkData BookMark;
  TThumbPrintData ThumbPrintData;
  int ThumbTemplateIndex = 0;
  bool ThumbPrintQrcode = false;
  int ThumbQRCodeSize = 12;
  quint8 ThumbQrcodePrintMode = 0;
  bool ThumbAutoFill = true;
  int PrintPackageIndex = 0;
  bool EnablePrintPackage = false;
  TPrintDefine PrintDefine;
  bool EnableSystemLog = false;
  bool CombinePrint = false;
  bool OnlyOneThumb = false;  // user store
  bool AutoExport = false;
  QString ExportSavePath;
  quint16 ExportDPI = 300;
  quint8 SearchMode = 0;
  quint8 MatchingMode = 0;
  quint8 MatchingTimeMode = 0;
  int MatchingValue = 75;
  int MatchingThreadCount = 5;
  int MatchingImportCount = 0;
  QString DefaultPrinterNamer;
  QString DefaultPhotographer;
  bool AutoRotate = false;
  int AutoRotateAngle = 0;  // 0 = 90°, 1 = 180°, 2 = 270°
  // Section "printer": below this many prints left on every printer of a paper size, the
  // status bar warns that the paper's stock runs low.
  int MediaWarningCount = 20;
};

[[nodiscard]] TClientConfig& ClientConfig();
[[nodiscard]] QReadWriteLock& ClientConfigLock();
[[nodiscard]] TClientConfig ClientConfigSnapshot();
void EditClientConfig(const std::function<void(TClientConfig&)>& change);
