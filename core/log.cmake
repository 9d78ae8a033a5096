# Operation log and the FTP client it (and later the photo upload) sends files with.
target_sources(ortivo_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FtpClient.cpp ${CMAKE_CURRENT_LIST_DIR}/FtpClient.h
  ${CMAKE_CURRENT_LIST_DIR}/FtpEndpoint.h
  ${CMAKE_CURRENT_LIST_DIR}/LogDocument.cpp ${CMAKE_CURRENT_LIST_DIR}/LogDocument.h
  ${CMAKE_CURRENT_LIST_DIR}/LogInfo.h
  ${CMAKE_CURRENT_LIST_DIR}/LogList.cpp ${CMAKE_CURRENT_LIST_DIR}/LogList.h
  ${CMAKE_CURRENT_LIST_DIR}/LogSaver.cpp ${CMAKE_CURRENT_LIST_DIR}/LogSaver.h
  ${CMAKE_CURRENT_LIST_DIR}/OperationLog.cpp ${CMAKE_CURRENT_LIST_DIR}/OperationLog.h
  ${CMAKE_CURRENT_LIST_DIR}/TLoadLogData.cpp ${CMAKE_CURRENT_LIST_DIR}/TLoadLogData.h
  ${CMAKE_CURRENT_LIST_DIR}/TUploadLog.cpp ${CMAKE_CURRENT_LIST_DIR}/TUploadLog.h
)
target_link_libraries(ortivo_core PUBLIC CURL::libcurl)
