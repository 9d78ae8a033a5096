# ortivo-bench import
target_sources(ortivo-bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ImportBench.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportBench.h)
target_link_libraries(ortivo-bench PRIVATE ortivo_station)
