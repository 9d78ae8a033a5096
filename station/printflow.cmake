# Print commands: requests, pricing, printer choice, bills, accounting of printed jobs, the
# task list and the package picker.
target_sources(ortivo_station PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IPrintJournal.h
  ${CMAKE_CURRENT_LIST_DIR}/IPrintRecordSink.h
  ${CMAKE_CURRENT_LIST_DIR}/JobPrinterChoice.cpp ${CMAKE_CURRENT_LIST_DIR}/JobPrinterChoice.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintFlow.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintFlow.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintFlowHooks.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintFlowInstaller.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintFlowInstaller.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintJobAccounting.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintJobAccounting.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintPricing.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintPricing.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintRecordText.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintRecordText.h
  ${CMAKE_CURRENT_LIST_DIR}/ServicePaperSizeKey.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintTaskListModel.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintTaskListModel.h
  ${CMAKE_CURRENT_LIST_DIR}/ReceivableBills.cpp ${CMAKE_CURRENT_LIST_DIR}/ReceivableBills.h
  ${CMAKE_CURRENT_LIST_DIR}/TStartPrintTask.cpp ${CMAKE_CURRENT_LIST_DIR}/TStartPrintTask.h
  ${CMAKE_CURRENT_LIST_DIR}/TfrmSelPrintPackage.cpp ${CMAKE_CURRENT_LIST_DIR}/TfrmSelPrintPackage.h
)
