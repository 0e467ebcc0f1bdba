# What an emscripten build of the game needs before the folders are added
# (included by the top CMakeLists.txt when EMSCRIPTEN is set, see ./web.sh).
#
# - Threads: the page has no threads of ours (the web host delivers video
#   results on the main thread); an empty target keeps -pthread, and with
#   it the browser's cross-origin isolation requirement, out of the build.
# - RapidJSON and stb are header-only Debian packages under /usr/include,
#   which must not be on emscripten's include path as a whole (its C library
#   is not glibc): the build folder links just those two directories.
# - C++ exceptions are caught as on the desktop (a malformed asset number
#   is an error, not an abort).
add_library(Threads::Threads INTERFACE IMPORTED)
set(Threads_FOUND TRUE)
set(CMAKE_THREAD_LIBS_INIT "")

set(PT_WEB_DEPS ${CMAKE_BINARY_DIR}/web-deps)
file(MAKE_DIRECTORY ${PT_WEB_DEPS}/include ${PT_WEB_DEPS}/cmake)
foreach(dir rapidjson stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run tools/setup.sh")
  endif()
  if(NOT EXISTS ${PT_WEB_DEPS}/include/${dir})
    file(CREATE_LINK /usr/include/${dir} ${PT_WEB_DEPS}/include/${dir} SYMBOLIC)
  endif()
endforeach()
file(WRITE ${PT_WEB_DEPS}/cmake/RapidJSONConfig.cmake
  "set(RAPIDJSON_INCLUDE_DIRS ${PT_WEB_DEPS}/include)\nset(RapidJSON_FOUND TRUE)\n")
set(RapidJSON_DIR ${PT_WEB_DEPS}/cmake CACHE PATH "" FORCE)
include_directories(SYSTEM ${PT_WEB_DEPS}/include)

add_compile_options(-sDISABLE_EXCEPTION_CATCHING=0)
add_link_options(-sDISABLE_EXCEPTION_CATCHING=0)
# RapidJSON's iterators compare in a way C++20 warns about in clang.
add_compile_options(-Wno-ambiguous-reversed-operator)
