# A protected 100k-record book with the current engine (SQLCipher 4 defaults) against the same
# book unprotected, with the key derivation measured as its own fixed cost.
orvik_bench(bench_store_cipher SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_cipher.cpp
  LIBS notes_sample notes_store OpenSSL::Crypto Qt6::Gui)
