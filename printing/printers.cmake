# Printer backends (virtual, CUPS and both together), printer queries and the media counter.
target_sources(ortivo_printing PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BackendPrinterDirectory.h
  ${CMAKE_CURRENT_LIST_DIR}/CompositePrinterBackend.cpp ${CMAKE_CURRENT_LIST_DIR}/CompositePrinterBackend.h
  ${CMAKE_CURRENT_LIST_DIR}/CpusbxpmAbi.h
  ${CMAKE_CURRENT_LIST_DIR}/CpusbxpmLibrary.cpp ${CMAKE_CURRENT_LIST_DIR}/CpusbxpmLibrary.h
  ${CMAKE_CURRENT_LIST_DIR}/CupsDeviceChoices.cpp ${CMAKE_CURRENT_LIST_DIR}/CupsDeviceChoices.h
  ${CMAKE_CURRENT_LIST_DIR}/CupsPrintDocument.cpp ${CMAKE_CURRENT_LIST_DIR}/CupsPrintDocument.h
  ${CMAKE_CURRENT_LIST_DIR}/CupsPrinterBackend.cpp ${CMAKE_CURRENT_LIST_DIR}/CupsPrinterBackend.h
  ${CMAKE_CURRENT_LIST_DIR}/MarkerMediaCount.cpp ${CMAKE_CURRENT_LIST_DIR}/MarkerMediaCount.h
  ${CMAKE_CURRENT_LIST_DIR}/MitsubishiModelNames.cpp ${CMAKE_CURRENT_LIST_DIR}/MitsubishiModelNames.h
  ${CMAKE_CURRENT_LIST_DIR}/PaperFormMatch.cpp ${CMAKE_CURRENT_LIST_DIR}/PaperFormMatch.h
  ${CMAKE_CURRENT_LIST_DIR}/PrinterQueries.cpp ${CMAKE_CURRENT_LIST_DIR}/PrinterQueries.h
  ${CMAKE_CURRENT_LIST_DIR}/PrinterState.cpp ${CMAKE_CURRENT_LIST_DIR}/PrinterState.h
  ${CMAKE_CURRENT_LIST_DIR}/PrinterStateMonitor.cpp ${CMAKE_CURRENT_LIST_DIR}/PrinterStateMonitor.h
  ${CMAKE_CURRENT_LIST_DIR}/StationPrinters.cpp ${CMAKE_CURRENT_LIST_DIR}/StationPrinters.h
  ${CMAKE_CURRENT_LIST_DIR}/TPaperInfo.h
  ${CMAKE_CURRENT_LIST_DIR}/VirtualPrintDocument.cpp ${CMAKE_CURRENT_LIST_DIR}/VirtualPrintDocument.h
  ${CMAKE_CURRENT_LIST_DIR}/VirtualPrinter.cpp ${CMAKE_CURRENT_LIST_DIR}/VirtualPrinter.h
  ${CMAKE_CURRENT_LIST_DIR}/VirtualPrinterBackend.cpp ${CMAKE_CURRENT_LIST_DIR}/VirtualPrinterBackend.h
)
target_link_libraries(ortivo_printing PUBLIC Qt6::PrintSupport Cups::Cups ${CMAKE_DL_LIBS})
