# What an emscripten build of the game needs before the folders are added
# (included by the top CMakeLists.txt when EMSCRIPTEN is set, see ./web.sh).
#
# - Threads: the page has no threads of ours (the web host delivers video
#   results on the main thread); an empty target keeps -pthread, and with
#   it the browser's cross-origin isolation requirement, out of the build.
# - RapidJSON and stb are header-only Debian packages under /usr/include,
#   which must not be on emscripten's include path as a whole (its C library
#   is not glibc): tools/cmake/header_packages.cmake links just those two.
# - C++ exceptions are caught as on the desktop (a malformed asset number
#   is an error, not an abort).
add_library(Threads::Threads INTERFACE IMPORTED)
set(Threads_FOUND TRUE)
set(CMAKE_THREAD_LIBS_INIT "")

include(${PROJECT_SOURCE_DIR}/tools/cmake/header_packages.cmake)

add_compile_options(-sDISABLE_EXCEPTION_CATCHING=0)
add_link_options(-sDISABLE_EXCEPTION_CATCHING=0)
# RapidJSON's iterators compare in a way C++20 warns about in clang.
add_compile_options(-Wno-ambiguous-reversed-operator)
