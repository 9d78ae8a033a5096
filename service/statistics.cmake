# The statistics window's service side: date ranges, requests and replies of the four tables,
# totals, and the spreadsheet export (libxlsxwriter). No windows.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_sources(ortivo_service PRIVATE
  StatisticsRange.cpp StatisticsRange.h
  StatisticsTables.cpp StatisticsTables.h
  XlsxExport.cpp XlsxExport.h
)
target_link_libraries(ortivo_service PUBLIC PkgConfig::XLSXWRITER)
