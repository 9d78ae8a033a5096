ortivo_add_test(printing_idphoto_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/IdSheetTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BookmarkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestPictures.h
    ${CMAKE_CURRENT_LIST_DIR}/RecordingPrinterBackend.h
  LIBS ortivo_printing)
target_compile_definitions(printing_idphoto_tests PRIVATE ORTIVO_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
