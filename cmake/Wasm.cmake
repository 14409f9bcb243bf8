# The WebAssembly build (the wasm preset): Debian's emscripten, SSE2 intrinsics compiled to
# WebAssembly SIMD, programs run under Node.js through scripts/run-under-node.
# C++ exceptions are caught in the host's code, so that memory running out is an answer
# (std::bad_alloc caught where the tools and the page's face catch it) and not an abort. The
# plug-ins are built without exceptions (FX_PLUGIN_FLAGS comes after this), as everywhere.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Test programs: memory grows as a test needs it; the exit code of main is the process's.
set(FX_WASM_TEST_LINK_OPTIONS -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

# The page modules' exports: the C face (page/page_face.h) and the plug-in's entry points.
set(FX_PAGE_EXPORTS
  fx_alloc fx_free fx_last_error fx_plugin_name fx_create fx_set_background
  fx_set_background_fit
  fx_set_background_color fx_set_background_builtin fx_add_sprite fx_add_sprite_builtin
  fx_add_picture fx_set_seed fx_initialize fx_message fx_result fx_result_text fx_timer
  fx_frame_from_background fx_frame_write fx_draw fx_draw_state_only fx_frame_bgr fx_frame_bytes fx_frame_rgba
  fx_read_arguments fx_check_command fx_check_text fx_print_script fx_print_named_script
  fx_script_text Initialize Timer Draw Message)
# The glue adds no process-wide listeners under Node.js (uncaughtException and
# unhandledRejection), which would keep every instance alive for as long as the process.
set(FX_PAGE_LINK_OPTIONS
  -sMODULARIZE=1 -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB -sFILESYSTEM=0
  -sNODEJS_CATCH_EXIT=0 -sNODEJS_CATCH_REJECTION=0
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString']")

# fx_page_module(<target> NAME <plugin name> PLUGIN <plugin target> FACTORY <factory>
#                OUTPUT <file name> [SINGLE_FILE])
# A page module: the plug-in linked with the reference host and the page's face
# (page/page_modules.cmake), bin/<file name>.js defining the factory.
function(fx_page_module target)
  cmake_parse_arguments(ARG "SINGLE_FILE" "NAME;PLUGIN;FACTORY;OUTPUT" "" ${ARGN})
  add_executable(${target} ${PROJECT_SOURCE_DIR}/page/linked_plugin.cpp)
  target_compile_definitions(${target} PRIVATE FX_LINKED_PLUGIN="${ARG_NAME}")
  target_link_libraries(${target} PRIVATE ${ARG_PLUGIN} fx_page_host)
  set(exports ${FX_PAGE_EXPORTS})
  if(ARG_NAME STREQUAL fallpetal)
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

