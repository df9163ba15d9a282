# A CardDAV server's multi-status answers, any bytes: the reader keeps to the document, and every
# card href it lets through stays inside the address book once it is a request again. The
# reader and the client's href rules are built in directly so they are instrumented.
orvik_fuzz(fuzz_sync
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sync_fuzz.cpp
          ${PROJECT_SOURCE_DIR}/notes/sync/DavXml.cpp
          ${PROJECT_SOURCE_DIR}/notes/sync/DavClient.cpp
  LIBS Qt6::Network Qt6::Core)
