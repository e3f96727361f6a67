# The browser build's libraries: the prefix tools/web/build-deps.sh makes from Debian's
# source packages (seconds when it is cached), as imported targets of the names the native
# build finds. Each is linked by the path of its archive: emcc reads "-lSDL2" and the like
# as a request for one of its ports, which it would download.
if(NOT KAVRA_WEB_DEPS)
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/tools/web/build-deps.sh
    OUTPUT_VARIABLE kavra_web_deps_out RESULT_VARIABLE kavra_web_deps_rc
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT kavra_web_deps_rc EQUAL 0)
    message(FATAL_ERROR "tools/web/build-deps.sh failed (${kavra_web_deps_rc})")
  endif()
  string(REGEX MATCH "[^\n]+$" KAVRA_WEB_DEPS "${kavra_web_deps_out}")
endif()
if(NOT EXISTS ${KAVRA_WEB_DEPS}/.complete)
  message(FATAL_ERROR "no complete browser libraries in '${KAVRA_WEB_DEPS}'")
endif()
message(STATUS "Browser libraries: ${KAVRA_WEB_DEPS}")

function(kavra_web_library target)
  set(files)
  foreach(name ${ARGN})
    if(NOT EXISTS ${KAVRA_WEB_DEPS}/lib/${name})
      message(FATAL_ERROR "${KAVRA_WEB_DEPS}/lib/${name} is missing")
    endif()
    list(APPEND files ${KAVRA_WEB_DEPS}/lib/${name})
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${KAVRA_WEB_DEPS}/include/SDL2;${KAVRA_WEB_DEPS}/include"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

kavra_web_library(SDL2::SDL2 libSDL2.a)
kavra_web_library(SDL2_image::SDL2_image libSDL2_image.a libpng16.a libjpeg.a libz.a)
kavra_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a libharfbuzz.a libfreetype.a libz.a)
kavra_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a)
kavra_web_library(OpenSSL::Crypto libcrypto.a)
kavra_web_library(PNG::PNG libpng16.a libz.a)
kavra_web_library(JPEG::JPEG libjpeg.a)
kavra_web_library(lz4::lz4 liblz4.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${KAVRA_WEB_DEPS}/include")
# One thread: a page without cross-origin isolation has no shared memory for more.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Debian's emscripten finds its JavaScript tools (acorn) only on this path.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# EM_ASM's JavaScript names its arguments $0, $1...
add_compile_options(-fexceptions)
target_compile_options(kavra_warnings INTERFACE -Wno-dollar-in-identifier-extension)
add_link_options(-fexceptions)

# The page: kavra.js, kavra.wasm and kavra.data (the generated assets and the fonts) with
# index.html beside them in the build folder.
include(ExternalProject)
function(kavra_web_page target)
  # The assets are drawn by the native generator: a native build of the same sources, or
  # the assets folder of one already made (KAVRA_WEB_HOST_ASSETS, as the tests give it).
  set(host ${CMAKE_BINARY_DIR}/host)
  if(KAVRA_WEB_HOST_ASSETS)
    set(host_assets ${KAVRA_WEB_HOST_ASSETS})
    add_custom_target(kavra_host_assets)
  else()
    set(host_assets ${host}/assets)
    ExternalProject_Add(kavra_host_assets
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${host}
      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DKAVRA_TESTS=OFF -DCMAKE_TOOLCHAIN_FILE=
                 -DCMAKE_CROSSCOMPILING_EMULATOR=
      BUILD_COMMAND ${CMAKE_COMMAND} --build ${host} --target kavra_assets
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      USES_TERMINAL_BUILD ON)
  endif()

  # The page's pictures made smaller, packed again whenever the generator ran.
  set(packed ${CMAKE_BINARY_DIR}/assets-web)
  add_custom_target(kavra_web_assets
    COMMAND ${PROJECT_SOURCE_DIR}/tools/web/pack-assets.sh ${host_assets} ${packed}
    BYPRODUCTS ${packed}/.packed
    DEPENDS kavra_host_assets
    COMMENT "Packing the pictures for the page"
    VERBATIM)

  # Both faces cut down to the characters the texts use (the Chinese one from 5 MB to about
  # 100 KB); the Latin face keeps whole Latin, Cyrillic and the suits for what players type.
  set(fonts ${CMAKE_BINARY_DIR}/fonts)
  file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/engine/*.cpp ${PROJECT_SOURCE_DIR}/engine/*.h
    ${PROJECT_SOURCE_DIR}/dll/*.cpp ${PROJECT_SOURCE_DIR}/dll/*.h
    ${PROJECT_SOURCE_DIR}/mig/*.cpp ${PROJECT_SOURCE_DIR}/mig/*.h
    ${PROJECT_SOURCE_DIR}/pr/*.cpp ${PROJECT_SOURCE_DIR}/pr/*.h
    ${PROJECT_SOURCE_DIR}/mnt/*.cpp ${PROJECT_SOURCE_DIR}/mnt/*.h
    ${PROJECT_SOURCE_DIR}/online/*.cpp ${PROJECT_SOURCE_DIR}/online/*.h
    ${PROJECT_SOURCE_DIR}/view/*.cpp ${PROJECT_SOURCE_DIR}/view/*.h
    ${PROJECT_SOURCE_DIR}/main/*.cpp ${PROJECT_SOURCE_DIR}/main/*.h)
  set(cjk_source /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
  set(latin_source /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  set(subset /usr/bin/python3 -m fontTools.subset --layout-features=* --notdef-outline)
  add_custom_command(
    OUTPUT ${fonts}/cjk.ttf ${fonts}/DejaVuSans.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fonts}
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tools/web/text_chars.py ${fonts}/chars.txt
            ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR}/dll ${PROJECT_SOURCE_DIR}/mig
            ${PROJECT_SOURCE_DIR}/pr ${PROJECT_SOURCE_DIR}/mnt ${PROJECT_SOURCE_DIR}/online
            ${PROJECT_SOURCE_DIR}/view ${PROJECT_SOURCE_DIR}/main
    COMMAND ${subset} ${cjk_source} --font-number=0 --unicodes-file=${fonts}/chars.txt
            --output-file=${fonts}/cjk.ttf
    COMMAND ${subset} ${latin_source} --unicodes-file=${fonts}/chars.txt
            --unicodes=U+0020-024F,U+0300-036F,U+0370-03FF,U+0400-052F,U+2000-206F,U+20A0-20CF,U+2100-21FF,U+2190-21FF,U+25A0-25FF,U+2600-26FF
            --output-file=${fonts}/DejaVuSans.ttf
    DEPENDS ${text_sources} ${PROJECT_SOURCE_DIR}/tools/web/text_chars.py
    COMMENT "Cutting the faces down to the texts' characters"
    VERBATIM)
  add_custom_target(kavra_web_fonts DEPENDS ${fonts}/cjk.ttf ${fonts}/DejaVuSans.ttf)
  add_dependencies(${target} kavra_web_assets kavra_web_fonts)

  set(web ${PROJECT_SOURCE_DIR}/engine/web)
  configure_file(${web}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    LINK_DEPENDS "${web}/pre.js;${web}/canvas.js;${web}/library.js;${packed}/.packed;${fonts}/cjk.ttf;${fonts}/DejaVuSans.ttf")
  target_link_options(${target} PRIVATE
    "SHELL:--pre-js ${web}/pre.js"
    "SHELL:--pre-js ${web}/canvas.js"
    "SHELL:--preload-file ${packed}@/assets"
    "SHELL:--exclude-file ${packed}/.packed"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/cjk.ttf@/fonts/cjk.ttf"
    -lidbfs.js
    -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=['ccall','FS']"
    "SHELL:--js-library ${web}/library.js"
    -sENVIRONMENT=web)
endfunction()
add_compile_options(
  "$<$<COMPILE_LANGUAGE:CXX>:-include${PROJECT_SOURCE_DIR}/engine/web/charconv_float.h>"
  "$<$<COMPILE_LANGUAGE:CXX>:-include${PROJECT_SOURCE_DIR}/engine/web/malloc_trim.h>")
