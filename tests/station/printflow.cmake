# Print commands: pricing, printer choice, bills, record texts, the package picker, and the
# commands end to end on virtual printers with the local database.
ortivo_add_test(station_printflow_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PrintFlowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintPackagePickerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintPricingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReceivableBillsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/PrintTestHome.h
  LIBS ortivo_station ortivo_test_messages)

# The print flow in the main window, with photo import, end to end.
ortivo_add_test(station_printflow_window_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PrintFlowWindowTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/PrintTestHome.h
  LIBS ortivo_station)
target_compile_definitions(station_printflow_window_tests PRIVATE ORTIVO_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")

# The print commands connected to the thumbnail pages.
ortivo_add_test(station_printflow_pages_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrintFlowPagesTest.cpp
  LIBS ortivo_station ortivo_test_messages)
target_include_directories(station_printflow_pages_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../core)
