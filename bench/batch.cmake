# Batch modify of every record of 1k/10k/100k-record books against one plain UPDATE.
orvik_bench(bench_batch SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch.cpp
  LIBS notes_store notes_history notes_search_query Qt6::Gui)
