# Receipts on the receipt printer: download, receivable and shooting receipts.
target_sources(ortivo_printing PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ReceiptCanvas.cpp ${CMAKE_CURRENT_LIST_DIR}/ReceiptCanvas.h
  ${CMAKE_CURRENT_LIST_DIR}/ReceiptFormats.cpp ${CMAKE_CURRENT_LIST_DIR}/ReceiptFormats.h
  ${CMAKE_CURRENT_LIST_DIR}/ReceiptPrinter.cpp ${CMAKE_CURRENT_LIST_DIR}/ReceiptPrinter.h
  ${CMAKE_CURRENT_LIST_DIR}/TBillsreceivable.h
  ${CMAKE_CURRENT_LIST_DIR}/TDownreceipt.h
)
