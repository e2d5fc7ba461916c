if(NOT TARGET Freetype::Freetype)
  add_library(Freetype::Freetype STATIC IMPORTED)
  set_target_properties(Freetype::Freetype PROPERTIES IMPORTED_LOCATION "${SK_WEB_FREETYPE}/lib/libfreetype.a"
    INTERFACE_INCLUDE_DIRECTORIES "${SK_WEB_FREETYPE}/include/freetype2")
endif()
set(Freetype_FOUND TRUE)
set(FREETYPE_FOUND TRUE)
