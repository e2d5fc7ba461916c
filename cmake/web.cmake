# The web build (emcmake cmake): the libraries come from scripts/web-deps (build-web/deps, their
# paths in deps.cmake) and from the header-only Debian packages; the find modules and package
# files in cmake/web/ stand in for the system ones, so the engine's find_package calls stay as
# they are.
if(NOT SK_WEB_DEPS_FILE OR NOT EXISTS "${SK_WEB_DEPS_FILE}")
  message(FATAL_ERROR "the web build needs -DSK_WEB_DEPS_FILE=build-web/deps/deps.cmake (make web runs scripts/web-deps)")
endif()
include("${SK_WEB_DEPS_FILE}")

# The Debian headers the web build uses without their libraries, in a folder of their own so
# that nothing else of /usr/include shadows emscripten's headers.
set(SK_WEB_HOST_INCLUDE "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${SK_WEB_HOST_INCLUDE}")
foreach(_h glm nlohmann fast_float)
  if(NOT EXISTS "${SK_WEB_HOST_INCLUDE}/${_h}")
    file(CREATE_LINK "/usr/include/${_h}" "${SK_WEB_HOST_INCLUDE}/${_h}" SYMBOLIC)
  endif()
endforeach()

list(APPEND CMAKE_FIND_ROOT_PATH "${SK_WEB_SDL2}" "${SK_WEB_BULLET}" "${SK_WEB_FREETYPE}" "${SK_WEB_SQLITE}"
  "${SK_WEB_CRYPTO}" "${CMAKE_SOURCE_DIR}/cmake/web" "${CMAKE_BINARY_DIR}")
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_SOURCE_DIR}/cmake/web")
foreach(_p glm nlohmann_json SDL2)
  set(${_p}_DIR "${CMAKE_SOURCE_DIR}/cmake/web" CACHE PATH "" FORCE)
endforeach()

# pkg-config answers for sqlite3 from the web build and for epoxy with nothing (WebGL 2 needs no
# loader).
set(_pc "${CMAKE_BINARY_DIR}/pkgconfig")
file(MAKE_DIRECTORY "${_pc}")
file(WRITE "${_pc}/sqlite3.pc" "Name: sqlite3\nDescription: SQLite (web)\nVersion: 3\nCflags: -I${SK_WEB_SQLITE}/include\nLibs: -L${SK_WEB_SQLITE}/lib -lsqlite3\n")
file(WRITE "${_pc}/epoxy.pc" "Name: epoxy\nDescription: none on the web (WebGL 2)\nVersion: 1\nCflags:\nLibs:\n")
set(ENV{PKG_CONFIG_LIBDIR} "${_pc}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# C++ exceptions are caught (nlohmann-json throws on bad input), as on the desktop.
add_compile_options(-fwasm-exceptions)
# LLVM 14's libc++ has only <experimental/coroutine> (engine/base/coroutine.h maps it).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fwasm-exceptions)
