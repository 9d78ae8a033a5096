/*
 * Compares two configurations field by field and returns a readable line for each compared field
 * that differs, made of a label, the old value, an arrow and the new value. ConfigChangeEntries
 * hands each pair to a collector, which turns switches, numbers and list positions into text and
 * drops pairs that are equal. The lines keep the order of the calls, and configurations without a
 * difference give an empty list.
 */
#include "ConfigChangeLog.h"

#include "NameTables.h"

namespace {

// Gathers the lines for one comparison. Numbers and named choices are turned into text and passed
// to value, so only onOff and value decide whether a line is added.
class Entries {
public:
  void onOff(const QString& label, bool before, bool after, const QString& on = QStringLiteral("启用"),
             const QString& off = QStringLiteral("禁用")) {
    if (before != after) {
      // The state before is the opposite of the state after, so testing after is enough: switching
      // on gives "禁用 -> 启用".
      m_lines.append(label + (after ? off + QStringLiteral(" -> ") + on : on + QStringLiteral(" -> ") + off));
    }
  }
  // The old value follows the label directly, so each label has to bring its own colon or spacing.
  void value(const QString& label, const QString& before, const QString& after) {
    if (before != after) {
      m_lines.append(label + before + QStringLiteral(" -> ") + after);
    }
  }
  // The comparison is made on the texts. For floating-point numbers QString::number keeps six
  // significant digits, so 1234.561 and 1234.562 both read 1234.56 and give no line.
  template <class Number>
  void number(const QString& label, Number before, Number after) {
    value(label, QString::number(before), QString::number(after));
  }
  // Shows a stored position by its name. A position outside the list, negative ones included,
  // appears as the plain number, so an unknown value still leaves a readable line. The names must
  // be in the order of the stored values.
  void named(const QString& label, int before, int after, const QStringList& names) {
    value(label, names.value(before, QString::number(before)), names.value(after, QString::number(after)));
  }
  [[nodiscard]] QStringList lines() const { return m_lines; }

private:
  QStringList m_lines;
};

// The custom size comes after the table's own names, so its position is one past the last of them.
// Callers ask for it only where a custom size is a valid choice.
QStringList sizeNames(bool withCustom) {
  QStringList names(PaperSizeNames.begin(), PaperSizeNames.end());
  if (withCustom) {
    names.append(QStringLiteral("自定义"));
  }
  return names;
}

} // namespace

// b is the configuration before the change and a the one after; swapping them reverses the arrows.
// A setting is reported only if it is compared here, so a new one needs its own call.
QStringList ConfigChangeEntries(const TClientConfig& b, const TClientConfig& a) {
  Entries e;
  e.onOff(QStringLiteral("扫描设置，导入后自动删除原文件: "), b.DeleteUSBFile, a.DeleteUSBFile);
  e.value(QStringLiteral("扫描设置，修改扫描指定文件夹项 ： "), b.ScanFolder, a.ScanFolder);
  e.value(QStringLiteral("打印员："), b.PrinterNamer, a.PrinterNamer);
  e.value(QStringLiteral("摄影师："), b.Photographers, a.Photographers);
  // The first eight prices belong to the paper sizes and take their names from the table. Position
  // 8 is the ID photo, which has a fixed label, so the table is not read at 8.
  for (int i = 0; i < 9; ++i) {
    const QString label = i < 8 ? QStringLiteral("照片打印价格：") + PaperSizeNames[size_t(i)] + QStringLiteral("：")
                                : QStringLiteral("照片打印价格：证件照 ：");
    e.number(label, b.Price[size_t(i)], a.Price[size_t(i)]);
  }
  // Receipt prices are compared for the eight paper sizes only, with no ID-photo entry.
  for (int i = 0; i < 8; ++i) {
    e.number(QStringLiteral("小票打印价格：") + PaperSizeNames[size_t(i)] + QStringLiteral("："), b.NotPrintPrice[size_t(i)],
             a.NotPrintPrice[size_t(i)]);
  }
  e.number(QStringLiteral("幅面设置："), b.Layout, a.Layout);
  // Passes its own pair of words, so the line reads as compression switched on or off.
  e.onOff(QStringLiteral("照片上传模式："), b.Compress, a.Compress, QStringLiteral("启用压缩"), QStringLiteral("禁用压缩"));
  e.number(QStringLiteral("照片上传设置：压缩比例:"), b.UpLoadScale, a.UpLoadScale);
  e.onOff(QStringLiteral("使用打印份数统计额外费用："), b.ExtracostUsecopies, a.ExtracostUsecopies);
  e.onOff(QStringLiteral("放大预览设置，动画播放："), b.EnablePicShow, a.EnablePicShow);
  e.number(QStringLiteral("放大预览设置：空闲时间："), b.PicShowTime, a.PicShowTime);
  // Position 0 plays all photos and 1 the current group, so a change from 0 to 1 reads "播放全部照片 ->
  // 播放当前组内照片".
  e.named(QStringLiteral("放大预览设置："), b.PicShowMode, a.PicShowMode,
          {QStringLiteral("播放全部照片"), QStringLiteral("播放当前组内照片")});
  e.onOff(QStringLiteral("开机自动运行："), b.AutoRun, a.AutoRun);
  e.onOff(QStringLiteral("自动登录选项："), b.AutoLogin, a.AutoLogin);
  e.onOff(QStringLiteral("系统日志："), b.EnableSystemLog, a.EnableSystemLog);
  e.onOff(QStringLiteral("自动弹登录窗体："), b.ShowLogin, a.ShowLogin);
  e.onOff(QStringLiteral("缩略图上显示打印标志："), b.ShowPrinted, a.ShowPrinted);
  e.onOff(QStringLiteral("额外收费项："), b.EnableExtraCost, a.EnableExtraCost);
  e.onOff(QStringLiteral("自动扫描U盘："), b.AutoScan, a.AutoScan);
  e.onOff(QStringLiteral("打印后自动删除照片："), b.AutoDeletePhoto, a.AutoDeletePhoto);
  e.onOff(QStringLiteral("自动删除历史照片："), b.AutoDelete, a.AutoDelete);
  e.number(QStringLiteral("照片保存天数："), b.PhotoSaveDay, a.PhotoSaveDay);
  e.onOff(QStringLiteral("启用摄影师和打印员："), b.EnablePhotoGrapher, a.EnablePhotoGrapher);
  e.onOff(QStringLiteral("监控文件夹："), b.MonitorFolder, a.MonitorFolder);
  e.value(QStringLiteral("监控文件夹路径："), b.MonitorPath, a.MonitorPath);
  e.value(QStringLiteral("模板路径："), b.FramePath, a.FramePath);
  e.onOff(QStringLiteral("打印照片编号："), b.PrintPhotoID, a.PrintPhotoID);
  e.onOff(QStringLiteral("打印文件夹编号："), b.PrintFolderId, a.PrintFolderId);
  e.onOff(QStringLiteral("打印日期和文字："), b.PrintInfo, a.PrintInfo);
  // Colours are written as their stored integers in decimal, not as names or channel values.
  e.number(QStringLiteral("编号颜色："), b.IDColor, a.IDColor);
  e.number(QStringLiteral("日期颜色："), b.InfoColor, a.InfoColor);
  e.value(QStringLiteral("编号字体："), b.IDFont, a.IDFont);
  e.value(QStringLiteral("日期字体："), b.InfoFont, a.InfoFont);
  e.value(QStringLiteral("文字信息："), b.Info, a.Info);
  e.number(QStringLiteral("字体缩放："), b.FontSizeScale, a.FontSizeScale);
  e.number(QStringLiteral("二维码缩放："), b.QrcodeScale, a.QrcodeScale);
  e.number(QStringLiteral("左右边距："), b.TextLeftMargins, a.TextLeftMargins);
  e.number(QStringLiteral("底边距："), b.TextBottomMargins, a.TextBottomMargins);
  e.named(QStringLiteral("照片打印模式:"), b.PrintMode, a.PrintMode, {QStringLiteral("自适应"), QStringLiteral("满幅打印")});
  e.onOff(QStringLiteral("自动打印照片下载单："), b.AutoPrintDownloadReceipt, a.AutoPrintDownloadReceipt);
  e.onOff(QStringLiteral("自动打印照片："), b.AutoPrintPhoto, a.AutoPrintPhoto);
  // Without the custom entry, a value just past the table would be written as a number here.
  e.named(QStringLiteral("自动打印尺寸："), b.AutoPrintPaper, a.AutoPrintPaper, sizeNames(false));
  e.number(QStringLiteral("自动打印份数："), b.AutoPrintCopies, a.AutoPrintCopies);
  e.onOff(QStringLiteral("绑定打印机打印尺寸："), b.BindingPrinter, a.BindingPrinter);
  e.onOff(QStringLiteral("打印二维码："), b.PrintQrcode, a.PrintQrcode);
  e.onOff(QStringLiteral("自动合并双份任务打印："), b.CombinePrint, a.CombinePrint);
  // The default size may also be the custom one, so here that same position has a name.
  e.named(QStringLiteral("默认打印尺寸："), b.PrintPage, a.PrintPage, sizeNames(true));
  e.value(QStringLiteral("POS小票机名称："), b.ReceiptPrintName, a.ReceiptPrintName);
  e.onOff(QStringLiteral("打印照片时打印下载单："), b.PrintDownloadReceipt, a.PrintDownloadReceipt);
  e.number(QStringLiteral("下载单份数："), b.DownloadReceiptCount, a.DownloadReceiptCount);
  e.onOff(QStringLiteral("打印拍摄读入单："), b.PrintShootReceipt, a.PrintShootReceipt);
  e.number(QStringLiteral("拍摄读入单份数："), b.ShootReceiptCount, a.ShootReceiptCount);
  e.onOff(QStringLiteral("打印客户应收单："), b.PrintAccountsReceipt, a.PrintAccountsReceipt);
  e.number(QStringLiteral("客户应收单份数："), b.AccountsCount, a.AccountsCount);
  e.onOff(QStringLiteral("仅打印下载单："), b.OnlyPrintDownloadReceipt, a.OnlyPrintDownloadReceipt);
  e.onOff(QStringLiteral("多张照片合并打印："), b.MergeDownloadReceipt, a.MergeDownloadReceipt);
  e.value(QStringLiteral("设备名称："), b.MachineName, a.MachineName);
  e.value(QStringLiteral("联系电话："), b.Tel, a.Tel);
  e.value(QStringLiteral("地址："), b.Address, a.Address);
  // Short names for the nested bookmark settings: bb is before and ab is after, in the same order
  // as b and a.
  const TBookMarkData& bb = b.BookMark;
  const TBookMarkData& ab = a.BookMark;
  e.value(QStringLiteral("书签打印机名称："), bb.BookMarkPrint, ab.BookMarkPrint);
  // The order matches the radio button ids of the bookmark page, where 0 is the single printed
  // bookmark, 1 the 4x6 template and 2 the A4 template.
  e.named(QStringLiteral("书签打印模式："), bb.BookMarkStyle, ab.BookMarkStyle,
          {QStringLiteral("单张印刷书签"), QStringLiteral("4X6模板书签"), QStringLiteral("A4模板书签")});
  e.onOff(QStringLiteral("打印照片时自动打印书签："), bb.AutoPrintBookMark, ab.AutoPrintBookMark);
  e.onOff(QStringLiteral("打印编号："), bb.PrintBookMarkID, ab.PrintBookMarkID);
  e.number(QStringLiteral("单张印刷书签左边距："), bb.BookMarkRectX, ab.BookMarkRectX);
  // Worded as a bottom margin to agree with the label on the bookmark page; the template styles
  // below report a top margin.
  e.number(QStringLiteral("单张印刷书签底边距："), bb.BookMarkRectY, ab.BookMarkRectY);
  e.number(QStringLiteral("单张印刷书签宽："), bb.BookMarkRectWidth, ab.BookMarkRectWidth);
  e.number(QStringLiteral("单张印刷书签高："), bb.BookMarkRectHeight, ab.BookMarkRectHeight);
  e.value(QStringLiteral("4X6模板书签，模板图片："), bb.BookMark4x6Frame, ab.BookMark4x6Frame);
  e.number(QStringLiteral("4X6模板书签宽："), bb.BookMark4x6width, ab.BookMark4x6width);
  e.number(QStringLiteral("4X6模板书签高："), bb.BookMark4x6height, ab.BookMark4x6height);
  e.number(QStringLiteral("4X6模板书签左边距："), bb.BookMark4x6x, ab.BookMark4x6x);
  e.number(QStringLiteral("4X6模板书签顶边距："), bb.BookMark4x6y, ab.BookMark4x6y);
  e.value(QStringLiteral("A4模板书签，模板图片："), bb.BookMarkA4Frame, ab.BookMarkA4Frame);
  e.number(QStringLiteral("A4模板书签宽："), bb.BookMarkA4RectWidth, ab.BookMarkA4RectWidth);
  e.number(QStringLiteral("A4模板书签高："), bb.BookMarkA4RectHeight, ab.BookMarkA4RectHeight);
  e.number(QStringLiteral("A4模板书签左边距："), bb.BookMarkA4RectX, ab.BookMarkA4RectX);
  e.number(QStringLiteral("A4模板书签顶边距："), bb.BookMarkA4RectY, ab.BookMarkA4RectY);
  e.value(QStringLiteral("证件照打印机名称："), b.ThumbPrintData.ThumbPrintName, a.ThumbPrintData.ThumbPrintName);
  return e.lines();
}
