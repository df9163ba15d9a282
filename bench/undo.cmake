# Undo and redo of a batch modify of 1k/10k/100k-record books against the batch modify itself.
orvik_bench(bench_undo SOURCES ${CMAKE_CURRENT_LIST_DIR}/undo.cpp
  LIBS notes_store notes_history notes_search_query Qt6::Gui)
