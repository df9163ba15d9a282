# Import and export of 1k/10k/100k records (text, xBase), and import with "update all".
orvik_bench(bench_exchange SOURCES ${CMAKE_CURRENT_LIST_DIR}/exchange_bench.cpp LIBS notes_exchange_core Qt6::Gui)
