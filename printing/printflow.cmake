# The print queue and its thread, with the seams it prints through and the station's photo
# printing behind them.
target_sources(ortivo_printing PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ComposerPhotoJobPrinter.cpp ${CMAKE_CURRENT_LIST_DIR}/ComposerPhotoJobPrinter.h
  ${CMAKE_CURRENT_LIST_DIR}/IPhotoJobPrinter.h
  ${CMAKE_CURRENT_LIST_DIR}/ISingleBookmarkPrinter.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintQueueOrder.h
  ${CMAKE_CURRENT_LIST_DIR}/TPrintThread.cpp ${CMAKE_CURRENT_LIST_DIR}/TPrintThread.h
)
