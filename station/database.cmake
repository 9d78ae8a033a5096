target_sources(ortivo_station PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LocalRecordDatabase.cpp ${CMAKE_CURRENT_LIST_DIR}/LocalRecordDatabase.h)
target_link_libraries(ortivo_station PUBLIC Qt6::Sql)
