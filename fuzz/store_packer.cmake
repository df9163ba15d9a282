# Data files as they come from disk: any bytes through the unpacker (the open that follows is
# fuzz_store_open's). The packer's sources are built in directly
# so they are instrumented.
orvik_fuzz(fuzz_store_packer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_packer_fuzz.cpp
          ${PROJECT_SOURCE_DIR}/notes/store/packer/Packer.cpp
  LIBS PkgConfig::ZSTD Qt6::Core)
