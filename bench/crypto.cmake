# The peer ciphers (AES-128/256 blocks, SHA-1) beside OpenSSL's libcrypto.
find_package(OpenSSL COMPONENTS Crypto)
if(TARGET corvel_remote AND OpenSSL_FOUND)
  corvel_add_bench(crypto_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/crypto_bench.cpp
    LIBS corvel_remote OpenSSL::Crypto)
elseif(CMAKE_CROSSCOMPILING)
  message(STATUS "crypto_bench is built on the PC only (no libssl-dev for the target)")
elseif(TARGET corvel_remote)
  message(WARNING "OpenSSL not found (tools/setup-deps.sh installs libssl-dev); crypto_bench is not built")
endif()
