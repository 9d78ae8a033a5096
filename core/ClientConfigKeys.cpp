/*
 * Lists which settings live in config.dat and ties each key to the record field that holds it. The
 * tables are plain data: readConfigKeys and writeConfigKeys walk them, and the type of the bound
 * field picks the conversion. Because the key text is the field name, spellings such as
 * PrinterNamer and AccountsReceiotID are part of the file format; renaming a field makes existing
 * files fall back to its default. A field in no table, such as OnlyOneThumb or AdText, is not
 * touched by these walks.
 */
#include "ClientConfigKeys.h"

#include <array>

// Every key carries the name of the field that holds it, so the key text is taken from the
// field name and the two can never drift apart.
#define CONFIG_KEY(section, field, ...) \
  ConfigKey<TClientConfig> { section, #field, &TClientConfig::field __VA_OPT__(, ) __VA_ARGS__ }
// Binds to a field of the nested record, so the table is walked with config.BookMark instead of
// the whole configuration. The section is fixed because the whole record shares one.
#define BOOKMARK_KEY(field) ConfigKey<TBookMarkData>{"bookmark", #field, &TBookMarkData::field}
#define THUMB_KEY(field) ConfigKey<TThumbPrintData>{"ThumbPrintData", #field, &TThumbPrintData::field}

namespace {

// The optional third macro argument sets the key's use; without it the key is ReadWrite. AgentID
// and Caption are loaded from here, but a change made to them in memory does not reach the file.
const std::array kHead{
    CONFIG_KEY("sys", SoftVersion),
    CONFIG_KEY("sys", ServerVersion),
    CONFIG_KEY("sys", AgentID, KeyUse::ReadOnly),
    CONFIG_KEY("sys", Caption, KeyUse::ReadOnly),
};

// The array length is deduced, so a new key needs only its line here, provided its field has one
// of the types in ConfigField. Narrow fields wrap instead of failing: Layout is a quint8, so 257
// in the file reads as 1, and ExportDPI is a quint16, so 65836 reads as 300. StationOnly entries
// are skipped in both directions by the updater, which therefore holds whatever the record had
// before the load.
const std::array kBody{
    CONFIG_KEY("sys", AutoScan),
    CONFIG_KEY("sys", LockedScan),
    CONFIG_KEY("sys", Layout),
    CONFIG_KEY("sys", ShowCut),
    CONFIG_KEY("sys", ShowPrinted),
    CONFIG_KEY("sys", ScanFolder),
    CONFIG_KEY("sys", PrinterNamer),
    CONFIG_KEY("sys", AutoRun),
    CONFIG_KEY("sys", FramePath),
    CONFIG_KEY("sys", AutoUpload),
    CONFIG_KEY("sys", UpLoadScale),
    CONFIG_KEY("sys", Compress),
    CONFIG_KEY("sys", Registered),
    CONFIG_KEY("sys", DeleteUSBFile),
    CONFIG_KEY("sys", AutoDelete),
    CONFIG_KEY("sys", PhotoSaveDay),
    CONFIG_KEY("sys", AutoLogin),
    CONFIG_KEY("sys", ShowLogin),
    CONFIG_KEY("sys", MonitorPath),
    CONFIG_KEY("sys", MonitorMode),
    CONFIG_KEY("sys", MonitorTime),
    CONFIG_KEY("sys", MonitorFolder),
    CONFIG_KEY("sys", PrintQrcode),
    CONFIG_KEY("sys", UserState),
    CONFIG_KEY("sys", LUserState),
    CONFIG_KEY("sys", AutoDeletePhoto),
    CONFIG_KEY("sys", HelpInfo),
    CONFIG_KEY("sys", HelpTel),
    CONFIG_KEY("sys", HelpQQ),
    CONFIG_KEY("sys", HelpPhone),
    CONFIG_KEY("sys", HelpAddress),
    CONFIG_KEY("sys", ExtracostUsecopies),
    CONFIG_KEY("sys", EnablePicShow),
    CONFIG_KEY("sys", PicShowTime),
    CONFIG_KEY("sys", PicShowMode),
    CONFIG_KEY("sys", EnableSystemLog),
    CONFIG_KEY("sys", SearchMode),
    CONFIG_KEY("sys", MatchingMode, KeyUse::StationOnly),
    CONFIG_KEY("sys", MatchingTimeMode, KeyUse::StationOnly),
    CONFIG_KEY("sys", MatchingValue, KeyUse::StationOnly),
    CONFIG_KEY("sys", MatchingThreadCount, KeyUse::StationOnly),
    CONFIG_KEY("sys", MatchingImportCount, KeyUse::StationOnly),
    CONFIG_KEY("sys", DefaultPrinterNamer),
    CONFIG_KEY("sys", DefaultPhotographer),

    CONFIG_KEY("print", PrintPage),
    CONFIG_KEY("print", PrintPhotoID),
    CONFIG_KEY("print", PrintFolderId),
    CONFIG_KEY("print", PrintInfo),
    CONFIG_KEY("print", FontSizeScale),
    CONFIG_KEY("print", QrcodeScale),
    CONFIG_KEY("print", TextLeftMargins),
    CONFIG_KEY("print", TextBottomMargins),
    CONFIG_KEY("print", Info),
    CONFIG_KEY("print", IDFont),
    CONFIG_KEY("print", InfoFont),
    CONFIG_KEY("print", IDColor),
    CONFIG_KEY("print", InfoColor),
    CONFIG_KEY("print", BindingPrinter),
    CONFIG_KEY("print", PrintMode),
    CONFIG_KEY("print", OnlyPrintDownloadReceipt),
    CONFIG_KEY("print", AutoPrintPhoto),
    CONFIG_KEY("print", AutoPrintDownloadReceipt),
    CONFIG_KEY("print", AutoPrintPaper),
    CONFIG_KEY("print", AutoPrintCopies),
    CONFIG_KEY("print", AutoUseFrame),
    CONFIG_KEY("print", AutoUseFrameName),
    CONFIG_KEY("print", ThumbTemplateIndex),
    CONFIG_KEY("print", ThumbPrintQrcode),
    CONFIG_KEY("print", ThumbQRCodeSize),
    CONFIG_KEY("print", ThumbQrcodePrintMode),
    CONFIG_KEY("print", ThumbAutoFill),
    CONFIG_KEY("print", PrintPackageIndex),
    CONFIG_KEY("print", EnablePrintPackage),
    CONFIG_KEY("print", CombinePrint),
    CONFIG_KEY("print", AutoExport),
    CONFIG_KEY("print", ExportSavePath),
    CONFIG_KEY("print", ExportDPI),

    CONFIG_KEY("receipt", ReceiptPrintName),
    CONFIG_KEY("receipt", MachineName),
    CONFIG_KEY("receipt", Tel),
    CONFIG_KEY("receipt", Address),
    CONFIG_KEY("receipt", MergeDownloadReceipt),
    CONFIG_KEY("receipt", PrintDownloadReceipt),
    CONFIG_KEY("receipt", PrintShootReceipt),
    CONFIG_KEY("receipt", PrintAccountsReceipt),
    CONFIG_KEY("receipt", ShootReceiptCount),
    CONFIG_KEY("receipt", DownloadReceiptCount),
    CONFIG_KEY("receipt", AccountsCount),
    CONFIG_KEY("receipt", DownloadReceiptID),
    CONFIG_KEY("receipt", AccountsReceiotID),
    CONFIG_KEY("receipt", Date),
};

// Defaults come from a default-constructed TBookMarkData, so a file without this section gives a
// rectangle of 65 by 40 at 0, 7. Nothing here checks sizes or the style number; they arrive as
// read.
const std::array kBookMark{
    BOOKMARK_KEY(AutoPrintBookMark),   BOOKMARK_KEY(PrintBookMarkID),   BOOKMARK_KEY(BookMarkPrint),
    BOOKMARK_KEY(BookMarkRectX),       BOOKMARK_KEY(BookMarkRectY),     BOOKMARK_KEY(BookMarkRectWidth),
    BOOKMARK_KEY(BookMarkRectHeight),  BOOKMARK_KEY(BookMarkIdTop),     BOOKMARK_KEY(BookMarkStyle),
    BOOKMARK_KEY(BookMark4x6Frame),    BOOKMARK_KEY(BookMark4x6x),      BOOKMARK_KEY(BookMark4x6y),
    BOOKMARK_KEY(BookMark4x6width),    BOOKMARK_KEY(BookMark4x6height), BOOKMARK_KEY(BookMarkA4Frame),
    BOOKMARK_KEY(BookMarkA4RectX),     BOOKMARK_KEY(BookMarkA4RectY),   BOOKMARK_KEY(BookMarkA4RectWidth),
    BOOKMARK_KEY(BookMarkA4RectHeight),
};

// Only TThumbPrintData fields fit here. ThumbQRCodeSize, ThumbAutoFill and the other Thumb
// settings of TClientConfig are in kBody under "print". A missing PaperSize reads as -1, none
// chosen, and not as 0.
const std::array kThumbPrint{
    THUMB_KEY(ThumbPrintName), THUMB_KEY(PaperSize),        THUMB_KEY(ThumbSizeX),     THUMB_KEY(ThumbSizeY),
    THUMB_KEY(ThumbSizeWidth), THUMB_KEY(ThumbSizeHeight), THUMB_KEY(HorizontalMargin), THUMB_KEY(VerticalMargin),
};

// The last group of a save, after the autostart entry is applied.
const std::array kTail{
    CONFIG_KEY("sys", UpdateFile),
    CONFIG_KEY("sys", Updated),
    CONFIG_KEY("sys", Photographers),
    CONFIG_KEY("sys", FTPUploadMode),
    CONFIG_KEY("sys", FTPTransmittalMode),
    CONFIG_KEY("sys", EnablePhotoGrapher),
    CONFIG_KEY("sys", EnableExtraCost),
    CONFIG_KEY("sys", AutoRotate, KeyUse::StationOnly),
    CONFIG_KEY("sys", AutoRotateAngle, KeyUse::StationOnly),
    CONFIG_KEY("printer", MediaWarningCount, KeyUse::StationOnly),
};

} // namespace

namespace ClientConfigKeys {
// The tables differ in length and so in type; a span gives callers one type for them. It copies
// nothing and stays valid, because the arrays live as long as the program.
std::span<const ConfigKey<TClientConfig>> head() { return kHead; }
std::span<const ConfigKey<TClientConfig>> body() { return kBody; }
std::span<const ConfigKey<TBookMarkData>> bookMark() { return kBookMark; }
std::span<const ConfigKey<TThumbPrintData>> thumbPrint() { return kThumbPrint; }
std::span<const ConfigKey<TClientConfig>> tail() { return kTail; }
} // namespace ClientConfigKeys
