# The statistics window's service side: date ranges, requests and replies of the four tables,
# totals, and the spreadsheet export (our own workbook writer over zlib). No windows.
find_package(ZLIB REQUIRED)
target_sources(ortivo_service PRIVATE
  StatisticsRange.cpp StatisticsRange.h
  StatisticsTables.cpp StatisticsTables.h
  XlsxExport.cpp XlsxExport.h
  XlsxPackageParts.cpp XlsxPackageParts.h
  XlsxSheetXml.cpp XlsxSheetXml.h
  XmlUtf8Buffer.cpp XmlUtf8Buffer.h
  ZipWriter.cpp ZipWriter.h
)
target_link_libraries(ortivo_service PRIVATE ZLIB::ZLIB)
