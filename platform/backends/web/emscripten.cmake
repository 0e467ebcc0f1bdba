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
#   is an error, not an abort), with WebAssembly's own exception handling:
#   emscripten's JavaScript way wraps every call that may throw in a call
#   out to JavaScript and back (a seventh of the program's bytes).
# - The program is built for size (-Os), the picture and font decoders
#   excepted (platform/backends/web/CMakeLists.txt): on a 3G phone every
#   10 kB of program is 50 ms more before the loading screen's first frame.
#   The whole program is optimised at link time too (-flto), which drops
#   and folds what no caller needs across the libraries. With all three the
#   program is 308 kB brotli instead of 409, and its start-up at a phone's
#   CPU no slower (bench/web_first_frame.mjs).
add_library(Threads::Threads INTERFACE IMPORTED)
set(Threads_FOUND TRUE)
set(CMAKE_THREAD_LIBS_INIT "")

include(${PROJECT_SOURCE_DIR}/tools/cmake/header_packages.cmake)

add_compile_options(-fwasm-exceptions -flto)
add_link_options(-fwasm-exceptions -flto)
string(REPLACE "-O3" "-Os" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
string(REPLACE "-O3" "-Os" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
# RapidJSON's iterators compare in a way C++20 warns about in clang.
add_compile_options(-Wno-ambiguous-reversed-operator)
