if(NOT TARGET OpenSSL::Crypto)
  add_library(OpenSSL::Crypto STATIC IMPORTED)
  set_target_properties(OpenSSL::Crypto PROPERTIES IMPORTED_LOCATION "${SK_WEB_CRYPTO}/lib/libcrypto.a"
    INTERFACE_INCLUDE_DIRECTORIES "${SK_WEB_CRYPTO}/include")
endif()
set(OpenSSL_FOUND TRUE)
set(OPENSSL_FOUND TRUE)
