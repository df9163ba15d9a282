# Open of a protected book (and the key derivation alone); save, plain and protected.
orvik_bench(bench_store SOURCES ${CMAKE_CURRENT_LIST_DIR}/store.cpp LIBS notes_store Qt6::Gui)
