# The WebAssembly modules a web page runs: one per plug-in, the plug-in linked together with
# the reference host's own services and the page's C face (page_face.h). Each module comes as
#   bin/NAME.js + bin/NAME.wasm   a factory function (MODULARIZE) and its module file
#   bin/NAME-single.js            the same with the module inlined (SINGLE_FILE)
#   bin/NAME-alone.wasm           the plug-in alone, its five entry points exported, for its size
# The factories are createFallpetalModule and createAgedfilmModule.

foreach(plugin fallpetal agedfilm)
  string(SUBSTRING ${plugin} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${plugin} 1 -1 rest)
  set(factory create${first}${rest}Module)
  fx_page_module(${plugin}_module NAME ${plugin} PLUGIN ${plugin} FACTORY ${factory}
                 OUTPUT ${plugin})
  fx_page_module(${plugin}_single NAME ${plugin} PLUGIN ${plugin} FACTORY ${factory}
                 OUTPUT ${plugin}-single SINGLE_FILE)
  # The plug-in on its own: no host, so every service stays unbound.
  set(entries _Initialize,_Timer,_Draw,_Message)
  if(plugin STREQUAL fallpetal)
    set(entries ${entries},_Finalize)
  endif()
  add_executable(${plugin}_alone ${PROJECT_SOURCE_DIR}/${plugin}/exports.cpp ${FX_LIBRARY_ENTRY})
  target_link_libraries(${plugin}_alone PRIVATE ${plugin}_core)
  target_compile_options(${plugin}_alone PRIVATE ${FX_PLUGIN_FLAGS})
  target_link_options(${plugin}_alone PRIVATE -sSTANDALONE_WASM=1 --no-entry
                      -sEXPORTED_FUNCTIONS=[${entries}])
  set_target_properties(${plugin}_alone PROPERTIES OUTPUT_NAME ${plugin}-alone SUFFIX .wasm)
endforeach()
