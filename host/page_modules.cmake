# The WebAssembly modules a web page runs: one per plug-in, the plug-in linked together with
# the reference host's own services and the page's C face (page_face.h). Each module comes as
#   bin/NAME.js + bin/NAME.wasm   a factory function (MODULARIZE) and its module file
#   bin/NAME-single.js            the same with the module inlined (SINGLE_FILE)
#   bin/NAME-alone.wasm           the plug-in alone, its five entry points exported, for its size
# The factories are createFallpetalModule and createAgedfilmModule.
add_library(fx_host_services OBJECT services.cpp)
target_include_directories(fx_host_services PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
                                                   ${PROJECT_SOURCE_DIR}/common)
target_include_directories(fx_host_services SYSTEM PUBLIC /usr/include/stb)

add_library(fx_page_host STATIC
  builtin_art.cpp
  image_io.cpp
  page_face.cpp
  page_input.cpp
  page_memory_wasm.cpp
  page_stage.cpp
  stb_implementation.cpp)
target_link_libraries(fx_page_host PUBLIC fx_host_services fx_common)
# stb's own code is not held to the project's warnings.
set_source_files_properties(stb_implementation.cpp PROPERTIES COMPILE_OPTIONS -w)

set(FX_PAGE_EXPORTS
  fx_alloc fx_free fx_last_error fx_plugin_name fx_create fx_set_background
  fx_set_background_color fx_set_background_builtin fx_add_sprite fx_add_sprite_builtin
  fx_add_picture fx_set_seed fx_initialize fx_message fx_result fx_result_text fx_timer
  fx_frame_from_background fx_frame_write fx_draw fx_frame_bgr fx_frame_bytes fx_frame_rgba
  fx_read_arguments Initialize Timer Draw Message)
set(FX_PAGE_LINK_OPTIONS
  -sMODULARIZE=1 -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB -sFILESYSTEM=0
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString']")

# fx_page_module(NAME <plugin> FACTORY <name> [SINGLE_FILE])
function(fx_page_module target)
  cmake_parse_arguments(ARG "SINGLE_FILE" "PLUGIN;FACTORY;OUTPUT" "" ${ARGN})
  add_executable(${target} linked_plugin.cpp)
  target_compile_definitions(${target} PRIVATE FX_LINKED_PLUGIN="${ARG_PLUGIN}")
  target_link_libraries(${target} PRIVATE ${ARG_PLUGIN} fx_page_host)
  set(exports ${FX_PAGE_EXPORTS})
  if(ARG_PLUGIN STREQUAL fallpetal)
    list(APPEND exports Finalize)
  endif()
  list(TRANSFORM exports PREPEND _)
  list(JOIN exports "," exports)
  target_link_options(${target} PRIVATE ${FX_PAGE_LINK_OPTIONS} -sEXPORT_NAME=${ARG_FACTORY}
                      -sEXPORTED_FUNCTIONS=[${exports}])
  if(ARG_SINGLE_FILE)
    target_link_options(${target} PRIVATE -sSINGLE_FILE=1)
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT})
endfunction()

foreach(plugin fallpetal agedfilm)
  string(SUBSTRING ${plugin} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${plugin} 1 -1 rest)
  set(factory create${first}${rest}Module)
  fx_page_module(${plugin}_module PLUGIN ${plugin} FACTORY ${factory} OUTPUT ${plugin})
  fx_page_module(${plugin}_single PLUGIN ${plugin} FACTORY ${factory} OUTPUT ${plugin}-single
                 SINGLE_FILE)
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
