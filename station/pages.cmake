# Thumbnail pages: the grid of cells, paging, selection, groups, photo search, thumbnail
# regeneration, the frame and colour template strips, and the extra-cost picker.
target_sources(ortivo_station PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BatchBookkeeping.cpp ${CMAKE_CURRENT_LIST_DIR}/BatchBookkeeping.h
  ${CMAKE_CURRENT_LIST_DIR}/ButtonSpreading.cpp ${CMAKE_CURRENT_LIST_DIR}/ButtonSpreading.h
  ${CMAKE_CURRENT_LIST_DIR}/CellBarLayout.cpp ${CMAKE_CURRENT_LIST_DIR}/CellBarLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/ColorTemplateStrip.cpp ${CMAKE_CURRENT_LIST_DIR}/ColorTemplateStrip.h
  ${CMAKE_CURRENT_LIST_DIR}/FrameCache.cpp ${CMAKE_CURRENT_LIST_DIR}/FrameCache.h
  ${CMAKE_CURRENT_LIST_DIR}/FrameStrip.cpp ${CMAKE_CURRENT_LIST_DIR}/FrameStrip.h
  ${CMAKE_CURRENT_LIST_DIR}/GroupController.cpp ${CMAKE_CURRENT_LIST_DIR}/GroupController.h
  ${CMAKE_CURRENT_LIST_DIR}/GroupModel.cpp ${CMAKE_CURRENT_LIST_DIR}/GroupModel.h
  ${CMAKE_CURRENT_LIST_DIR}/PageController.cpp ${CMAKE_CURRENT_LIST_DIR}/PageController.h
  ${CMAKE_CURRENT_LIST_DIR}/PageState.h
  ${CMAKE_CURRENT_LIST_DIR}/PageTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/PagesHooks.h
  ${CMAKE_CURRENT_LIST_DIR}/PagesUi.h
  ${CMAKE_CURRENT_LIST_DIR}/PhotoLookup.cpp ${CMAKE_CURRENT_LIST_DIR}/PhotoLookup.h
  ${CMAKE_CURRENT_LIST_DIR}/PhotoSearch.cpp ${CMAKE_CURRENT_LIST_DIR}/PhotoSearch.h
  ${CMAKE_CURRENT_LIST_DIR}/TFrameThumb.cpp ${CMAKE_CURRENT_LIST_DIR}/TFrameThumb.h
  ${CMAKE_CURRENT_LIST_DIR}/TGroupInfo.h
  ${CMAKE_CURRENT_LIST_DIR}/TLocateImage.cpp ${CMAKE_CURRENT_LIST_DIR}/TLocateImage.h
  ${CMAKE_CURRENT_LIST_DIR}/TUpdateThumb.cpp ${CMAKE_CURRENT_LIST_DIR}/TUpdateThumb.h
  ${CMAKE_CURRENT_LIST_DIR}/TfrmIdSearch.cpp ${CMAKE_CURRENT_LIST_DIR}/TfrmIdSearch.h
  ${CMAKE_CURRENT_LIST_DIR}/TfrmSelExtraCost.cpp ${CMAKE_CURRENT_LIST_DIR}/TfrmSelExtraCost.h
  ${CMAKE_CURRENT_LIST_DIR}/ThumbCellGeometry.cpp ${CMAKE_CURRENT_LIST_DIR}/ThumbCellGeometry.h
  ${CMAKE_CURRENT_LIST_DIR}/ThumbCellPainter.cpp ${CMAKE_CURRENT_LIST_DIR}/ThumbCellPainter.h
  ${CMAKE_CURRENT_LIST_DIR}/ThumbCellRender.cpp ${CMAKE_CURRENT_LIST_DIR}/ThumbCellRender.h
  ${CMAKE_CURRENT_LIST_DIR}/ThumbCellSize.cpp ${CMAKE_CURRENT_LIST_DIR}/ThumbCellSize.h
  ${CMAKE_CURRENT_LIST_DIR}/ThumbGeometry.cpp ${CMAKE_CURRENT_LIST_DIR}/ThumbGeometry.h
  ${CMAKE_CURRENT_LIST_DIR}/ThumbPageModel.cpp ${CMAKE_CURRENT_LIST_DIR}/ThumbPageModel.h
  ${CMAKE_CURRENT_LIST_DIR}/ThumbRegeneration.cpp ${CMAKE_CURRENT_LIST_DIR}/ThumbRegeneration.h
  ${CMAKE_CURRENT_LIST_DIR}/ThumbnailCache.cpp ${CMAKE_CURRENT_LIST_DIR}/ThumbnailCache.h
  ${CMAKE_CURRENT_LIST_DIR}/ThumbnailFile.cpp ${CMAKE_CURRENT_LIST_DIR}/ThumbnailFile.h
  ${CMAKE_CURRENT_LIST_DIR}/ThumbnailGrid.cpp ${CMAKE_CURRENT_LIST_DIR}/ThumbnailGrid.h
  ${CMAKE_CURRENT_LIST_DIR}/ThumbnailPages.cpp ${CMAKE_CURRENT_LIST_DIR}/ThumbnailPages.h
)
