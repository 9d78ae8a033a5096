# Page composition, colour templates and colour adjustment, picture decoding, the preview's pictures.
target_sources(ortivo_printing PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BitmapDrawing.cpp ${CMAKE_CURRENT_LIST_DIR}/BitmapDrawing.h
  ${CMAKE_CURRENT_LIST_DIR}/ColorAdjustment.cpp ${CMAKE_CURRENT_LIST_DIR}/ColorAdjustment.h
  ${CMAKE_CURRENT_LIST_DIR}/ColorLevels.h
  ${CMAKE_CURRENT_LIST_DIR}/ColorTemplateFile.cpp ${CMAKE_CURRENT_LIST_DIR}/ColorTemplateFile.h
  ${CMAKE_CURRENT_LIST_DIR}/ColorTemplateList.cpp ${CMAKE_CURRENT_LIST_DIR}/ColorTemplateList.h
  ${CMAKE_CURRENT_LIST_DIR}/CropFrame.cpp ${CMAKE_CURRENT_LIST_DIR}/CropFrame.h
  ${CMAKE_CURRENT_LIST_DIR}/ComposeSettings.cpp ${CMAKE_CURRENT_LIST_DIR}/ComposeSettings.h
  ${CMAKE_CURRENT_LIST_DIR}/FramePictureCache.cpp ${CMAKE_CURRENT_LIST_DIR}/FramePictureCache.h
  ${CMAKE_CURRENT_LIST_DIR}/JpegScaledDecoder.cpp ${CMAKE_CURRENT_LIST_DIR}/JpegScaledDecoder.h
  ${CMAKE_CURRENT_LIST_DIR}/LargePicture.cpp ${CMAKE_CURRENT_LIST_DIR}/LargePicture.h
  ${CMAKE_CURRENT_LIST_DIR}/JpegWriter.cpp ${CMAKE_CURRENT_LIST_DIR}/JpegWriter.h
  ${CMAKE_CURRENT_LIST_DIR}/OutlinedText.cpp ${CMAKE_CURRENT_LIST_DIR}/OutlinedText.h
  ${CMAKE_CURRENT_LIST_DIR}/PageComposer.cpp ${CMAKE_CURRENT_LIST_DIR}/PageComposer.h
  ${CMAKE_CURRENT_LIST_DIR}/PageLayout.cpp ${CMAKE_CURRENT_LIST_DIR}/PageLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/PaperSizes.h
  ${CMAKE_CURRENT_LIST_DIR}/PhotoGeometry.cpp ${CMAKE_CURRENT_LIST_DIR}/PhotoGeometry.h
  ${CMAKE_CURRENT_LIST_DIR}/PhotoLoader.cpp ${CMAKE_CURRENT_LIST_DIR}/PhotoLoader.h
  ${CMAKE_CURRENT_LIST_DIR}/PhotoText.cpp ${CMAKE_CURRENT_LIST_DIR}/PhotoText.h
  ${CMAKE_CURRENT_LIST_DIR}/PixelBlend.cpp ${CMAKE_CURRENT_LIST_DIR}/PixelBlend.h
  ${CMAKE_CURRENT_LIST_DIR}/PreviewImaging.cpp ${CMAKE_CURRENT_LIST_DIR}/PreviewImaging.h
  ${CMAKE_CURRENT_LIST_DIR}/RgbHistogram.cpp ${CMAKE_CURRENT_LIST_DIR}/RgbHistogram.h
  ${CMAKE_CURRENT_LIST_DIR}/TColorTemplate.cpp ${CMAKE_CURRENT_LIST_DIR}/TColorTemplate.h
)

# The hue/saturation step is written as selects over blocks of pixels; GCC only turns them
# into vector code when it may assume floating-point operations do not trap (the program
# never enables floating-point exceptions, so results are unchanged).
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ColorAdjustment.cpp PROPERTIES COMPILE_OPTIONS -fno-trapping-math)
