# Pinyin keys and fast find by pinyin: the keys' share of the open, a pinyin fast find against
# SQLite's LIKE on the name fields, each narrowing of as-you-type against a 60 Hz frame.
orvik_bench(bench_pinyin SOURCES ${CMAKE_CURRENT_LIST_DIR}/pinyin_bench.cpp
  LIBS notes_mainwindow notes_pinyin PkgConfig::SQLCIPHER Qt6::Widgets)
