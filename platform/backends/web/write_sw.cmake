# Writes the page's service worker (sw.js) from sw.js.in after the program is
# linked: the cache is named for a hash of every file it keeps, so each build
# has its own. Run as: cmake -DPAGE=DIR -DTEMPLATE=FILE -P write_sw.cmake
set(files index.html puzzletessra.js puzzletessra.wasm puzzletessra.data host-config.json
    manifest.webmanifest puzzletessra-192.png puzzletessra-512.png)
set(all "")
set(list "")
foreach(f ${files})
  if(NOT EXISTS "${PAGE}/${f}")
    message(FATAL_ERROR "write_sw.cmake: ${PAGE}/${f} is missing")
  endif()
  file(SHA256 "${PAGE}/${f}" h)
  string(APPEND all "${f}:${h}\n")
  string(APPEND list "'./${f}', ")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING "${version}" 0 16 PT_WEB_VERSION)
string(REGEX REPLACE ", $" "" PT_WEB_FILES "${list}")
configure_file("${TEMPLATE}" "${PAGE}/sw.js" @ONLY)
