# The duplicate scan of 1k/10k/100k-record books with 1% duplicates (goal at 100k: under 0.5 s,
# growing in step with the book), against a plain SQLite read of the same columns.
orvik_bench(bench_duplicates SOURCES ${CMAKE_CURRENT_LIST_DIR}/duplicates_bench.cpp
  LIBS notes_duplicates_core PkgConfig::SQLCIPHER Qt6::Gui)
