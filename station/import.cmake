# Photo import: the import worker and its per-photo step, the window-side controller, the
# watched folder, the photographer picker.
target_sources(ortivo_station PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IPageRefresh.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportBatchRun.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportBatchRun.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportBatchSettings.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportController.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportController.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportedPhotoActions.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportedPhotoActions.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportHandOvers.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportInstaller.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportInstaller.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportPictures.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportPictures.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportSession.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportSourceWalker.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportSourceWalker.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/PhotoImportStep.cpp ${CMAKE_CURRENT_LIST_DIR}/PhotoImportStep.h
  ${CMAKE_CURRENT_LIST_DIR}/PhotoThumbnail.cpp ${CMAKE_CURRENT_LIST_DIR}/PhotoThumbnail.h
  ${CMAKE_CURRENT_LIST_DIR}/PhotoUploadRules.cpp ${CMAKE_CURRENT_LIST_DIR}/PhotoUploadRules.h
  ${CMAKE_CURRENT_LIST_DIR}/PhotographerPrompt.cpp ${CMAKE_CURRENT_LIST_DIR}/PhotographerPrompt.h
  ${CMAKE_CURRENT_LIST_DIR}/TImportPhotoThread.cpp ${CMAKE_CURRENT_LIST_DIR}/TImportPhotoThread.h
  ${CMAKE_CURRENT_LIST_DIR}/TfrmPhotographerName.cpp ${CMAKE_CURRENT_LIST_DIR}/TfrmPhotographerName.h
  ${CMAKE_CURRENT_LIST_DIR}/WatchedFolderImport.cpp ${CMAKE_CURRENT_LIST_DIR}/WatchedFolderImport.h
)
target_link_libraries(ortivo_station PUBLIC Qt6::Concurrent)
