# Page composition, colour templates and colour adjustment, photo decoding.
target_sources(ortivo_printing PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ColorAdjustment.cpp ${CMAKE_CURRENT_LIST_DIR}/ColorAdjustment.h
  ${CMAKE_CURRENT_LIST_DIR}/ColorLevels.h
  ${CMAKE_CURRENT_LIST_DIR}/ColorTemplateFile.cpp ${CMAKE_CURRENT_LIST_DIR}/ColorTemplateFile.h
  ${CMAKE_CURRENT_LIST_DIR}/ColorTemplateList.cpp ${CMAKE_CURRENT_LIST_DIR}/ColorTemplateList.h
  ${CMAKE_CURRENT_LIST_DIR}/PixelBlend.cpp ${CMAKE_CURRENT_LIST_DIR}/PixelBlend.h
  ${CMAKE_CURRENT_LIST_DIR}/RgbHistogram.cpp ${CMAKE_CURRENT_LIST_DIR}/RgbHistogram.h
  ${CMAKE_CURRENT_LIST_DIR}/TColorTemplate.cpp ${CMAKE_CURRENT_LIST_DIR}/TColorTemplate.h
)
