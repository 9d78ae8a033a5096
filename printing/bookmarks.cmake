# Bookmarks: the single bookmark of the print thread and the template sheets of the dialog.
target_sources(ortivo_printing PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BookmarkSheet.cpp ${CMAKE_CURRENT_LIST_DIR}/BookmarkSheet.h
  ${CMAKE_CURRENT_LIST_DIR}/SingleBookmark.cpp ${CMAKE_CURRENT_LIST_DIR}/SingleBookmark.h
)
