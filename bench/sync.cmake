# Sync with a local Radicale: the first sync of 10,000 cards against one plain REPORT that
# fetches them all, and an incremental sync of 10 changes in a 10,000-card book.
orvik_bench(bench_sync SOURCES ${CMAKE_CURRENT_LIST_DIR}/sync_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/notes/sync/DavServer.cpp ${PROJECT_SOURCE_DIR}/tests/notes/sync/DavServer.h
  LIBS notes_sync notes_store Qt6::Network)
