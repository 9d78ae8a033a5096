# Receipts on a virtual receipt printer; pictures of each kind go to test-output/ in the build folder.
ortivo_add_test(printing_receipts_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ReceiptPrinterTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/PrintTestHome.h
  LIBS ortivo_printing)
target_compile_definitions(printing_receipts_tests PRIVATE ORTIVO_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
