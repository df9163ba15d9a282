# The whole open path of a data file from anyone: unpack, header, key, schema check, Repair,
# the Dict walk, the record list and one write. The store and its engine layer are built in
# directly so they are instrumented; SQLCipher itself is not (its own fuzzing is upstream's).
file(GLOB STORE_OPEN_SOURCES
  ${PROJECT_SOURCE_DIR}/notes/store/*.cpp
  ${PROJECT_SOURCE_DIR}/notes/store/engine/*.cpp
  ${PROJECT_SOURCE_DIR}/notes/store/packer/*.cpp)
orvik_fuzz(fuzz_store_open
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_open_fuzz.cpp ${STORE_OPEN_SOURCES}
  LIBS notes_shell SQLCipher::SQLCipher PkgConfig::ZSTD OpenSSL::Crypto Qt6::Core)
