/*
 * Copies the composer's values out of a configuration record into an independent struct, so later
 * configuration changes do not reach a job that already holds its settings.
 */
#include "ComposeSettings.h"

#include "ClientConfig.h"
#include "OutlinedText.h"
#include "ProgramFolder.h"

ComposeSettings ComposeSettings::fromClientConfig(const TClientConfig& config) {
  ComposeSettings settings;
  settings.PrintMode = config.PrintMode;
  settings.PrintQrcode = config.PrintQrcode;
  settings.QrcodeScale = config.QrcodeScale;
  settings.PrintPhotoID = config.PrintPhotoID;
  settings.PrintInfo = config.PrintInfo;
  settings.Info = config.Info;
  settings.InfoFont = config.InfoFont;
  // The record holds this colour as a Windows colour value, so it is converted rather than
  // assigned. printDate is not set here and stays invalid, which means today.
  settings.InfoColor = ColorFromWindowsValue(config.InfoColor);
  settings.FontSizeScale = config.FontSizeScale;
  settings.TextLeftMargins = config.TextLeftMargins;
  settings.TextBottomMargins = config.TextBottomMargins;
  settings.AutoExport = config.AutoExport;
  settings.ExportSavePath = config.ExportSavePath;
  settings.ExportDPI = config.ExportDPI;
  settings.programFolder = ProgramFolder();
  return settings;
}

// The temporary snapshot lives until the call returns, and the result keeps no reference to it.
ComposeSettings ComposeSettings::fromClientConfig() { return fromClientConfig(ClientConfigSnapshot()); }
