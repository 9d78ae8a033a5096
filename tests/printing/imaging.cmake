# The decoder tests write JPEG layouts (progressive, CMYK, greyscale) through libjpeg itself.
find_package(JPEG REQUIRED)
ortivo_add_test(printing_imaging_tests
  SOURCES
    ColorAdjustmentTest.cpp ColorTemplateFileTest.cpp ComposedSheetGalleryTest.cpp FramePictureCacheTest.cpp ExifOrientation.h ImageProbe.h JpegScaledDecoderTest.cpp
    PageAtNeededSizeTest.cpp PageComposerTest.cpp PageLayoutTest.cpp PhotoGeometryTest.cpp PhotoLoaderTest.cpp PhotoTextTest.cpp
    PreviewImagingTest.cpp
    RecordingPrinterBackend.h
  LIBS ortivo_printing JPEG::JPEG)
target_compile_definitions(printing_imaging_tests PRIVATE ORTIVO_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
