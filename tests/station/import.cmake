ortivo_add_test(station_import_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ImportBatchRunTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImportControllerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImportNamesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImportScreenshotTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImportWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoImportStepTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TfrmPhotographerNameTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WatchedFolderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../support/RecordingMessageTarget.cpp
  LIBS ortivo_station)
target_compile_definitions(station_import_tests PRIVATE ORTIVO_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
