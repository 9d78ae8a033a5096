# The recording target is shared by every test that runs workers headless.
add_library(ortivo_test_messages STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/../support/RecordingMessageTarget.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/../support/RecordingMessageTarget.h
)
target_include_directories(ortivo_test_messages PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/../support)
target_link_libraries(ortivo_test_messages PUBLIC ortivo_options ortivo_core)

ortivo_add_test(core_messages_tests
  SOURCES WindowMessageTest.cpp MessagePortTest.cpp
  LIBS ortivo_core ortivo_test_messages)
