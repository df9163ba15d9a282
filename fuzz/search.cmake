# Search rows and batch-modify statements from any user text: the where clause and the UPDATE
# keep their shape whatever is typed, and the engine accepts them. The query sources are built
# in directly so they are instrumented.
orvik_fuzz(fuzz_search
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_fuzz.cpp
          ${PROJECT_SOURCE_DIR}/notes/search/query/QueryText.cpp
          ${PROJECT_SOURCE_DIR}/notes/search/query/SearchRows.cpp
          ${PROJECT_SOURCE_DIR}/notes/search/query/BatchUpdate.cpp
  LIBS notes_store_engine Qt6::Core)
