orvik_bench(bench_lunar SOURCES ${CMAKE_CURRENT_LIST_DIR}/lunar_bench.cpp LIBS calendar_lunar)
