# Writes the page's index.html (from the source's, with the byte counts of
# what its loading bar waits for: the program and the first asset package)
# and its service worker (sw.js, from sw.js.in) once the program and its
# asset packages are built. The worker's cache is named for a hash of every
# file it keeps, so each build has its own.
# Run as: cmake -DPAGE=DIR -DINDEX=FILE -DTEMPLATE=FILE -P write_page.cmake
file(SIZE "${PAGE}/puzzletessra.wasm" wasm)
file(SIZE "${PAGE}/puzzletessra-first.data" first)
math(EXPR PT_WEB_FIRST_BYTES "${wasm} + ${first}")
configure_file("${INDEX}" "${PAGE}/index.html" @ONLY)

set(files index.html puzzletessra.js puzzletessra.wasm puzzletessra-first.data puzzletessra-rest.data
    puzzletessra-sound.data host-config.json manifest.webmanifest puzzletessra-192.png puzzletessra-512.png)
set(all "")
set(list "")
foreach(f ${files})
  if(NOT EXISTS "${PAGE}/${f}")
    message(FATAL_ERROR "write_page.cmake: ${PAGE}/${f} is missing")
  endif()
  file(SHA256 "${PAGE}/${f}" h)
  string(APPEND all "${f}:${h}\n")
  string(APPEND list "'./${f}', ")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING "${version}" 0 16 PT_WEB_VERSION)
string(REGEX REPLACE ", $" "" PT_WEB_FILES "${list}")
configure_file("${TEMPLATE}" "${PAGE}/sw.js" @ONLY)
