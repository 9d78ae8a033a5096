# ID-photo sheets: thumb templates, the sheet grid and its composition.
target_sources(ortivo_printing PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IdSheetComposer.cpp ${CMAKE_CURRENT_LIST_DIR}/IdSheetComposer.h
  ${CMAKE_CURRENT_LIST_DIR}/IdSheetLayout.cpp ${CMAKE_CURRENT_LIST_DIR}/IdSheetLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/ThumbTemplates.cpp ${CMAKE_CURRENT_LIST_DIR}/ThumbTemplates.h
)
