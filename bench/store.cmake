# Unpack + open and save (compact + pack) of 1k/10k/100k-record books against plain SQLite + zstd.
orvik_bench(bench_store SOURCES ${CMAKE_CURRENT_LIST_DIR}/store.cpp
  LIBS notes_sample notes_store PkgConfig::ZSTD PkgConfig::SQLCIPHER Qt6::Gui)
