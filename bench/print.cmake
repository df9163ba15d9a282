# Print of every record of 1k/10k/100k-record books to PDF against Qt drawing the same text runs once.
orvik_bench(bench_print SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_bench.cpp LIBS notes_printing Qt6::PrintSupport)
