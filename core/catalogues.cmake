# Catalogue files: external programs, print packages, extra-cost items.
target_sources(ortivo_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CatalogueXml.cpp ${CMAKE_CURRENT_LIST_DIR}/CatalogueXml.h
  ${CMAKE_CURRENT_LIST_DIR}/ExtraCostCatalogue.cpp ${CMAKE_CURRENT_LIST_DIR}/ExtraCostCatalogue.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintPackage.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintPackageCatalogue.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintPackageCatalogue.h
  ${CMAKE_CURRENT_LIST_DIR}/ThridProgram.h
  ${CMAKE_CURRENT_LIST_DIR}/ThridProgramCatalogue.cpp ${CMAKE_CURRENT_LIST_DIR}/ThridProgramCatalogue.h
)
