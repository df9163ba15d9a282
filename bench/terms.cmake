orvik_bench(bench_terms SOURCES ${CMAKE_CURRENT_LIST_DIR}/terms_bench.cpp LIBS calendar_lunar)
