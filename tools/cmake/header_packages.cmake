# Header-only Debian packages (RapidJSON, stb) for a build whose compiler must
# not see /usr/include as a whole (emscripten's C library, a cross compiler's
# glibc for another machine): links to just those two folders under
# <build>/header-packages/include, put on the include path, and a
# RapidJSONConfig.cmake that points there.
set(PT_HEADER_PACKAGES ${CMAKE_BINARY_DIR}/header-packages)
file(MAKE_DIRECTORY ${PT_HEADER_PACKAGES}/include ${PT_HEADER_PACKAGES}/cmake)
foreach(dir rapidjson stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run tools/setup.sh")
  endif()
  if(NOT EXISTS ${PT_HEADER_PACKAGES}/include/${dir})
    file(CREATE_LINK /usr/include/${dir} ${PT_HEADER_PACKAGES}/include/${dir} SYMBOLIC)
  endif()
endforeach()
file(WRITE ${PT_HEADER_PACKAGES}/cmake/RapidJSONConfig.cmake
  "set(RAPIDJSON_INCLUDE_DIRS ${PT_HEADER_PACKAGES}/include)\nset(RapidJSON_FOUND TRUE)\n")
set(RapidJSON_DIR ${PT_HEADER_PACKAGES}/cmake CACHE PATH "" FORCE)
include_directories(SYSTEM ${PT_HEADER_PACKAGES}/include)
