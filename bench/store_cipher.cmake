# A protected 100k-record book on the current engine against the same book unprotected, and the
# key derivation as its own fixed cost.
orvik_bench(bench_store_cipher SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_cipher.cpp LIBS OpenSSL::Crypto)
