# fx_plugin(NAME <name> CORE <core-library> [PAGE_SOURCES <file>...])
# Builds the shared library a host engine loads: the plug-in's exports over its core library,
# exporting exactly the entry points named in <name>.def (Windows) or <name>.map (POSIX).
# In the WebAssembly build a plug-in is an object library instead: its exports and load
# notification, linked into each module together with a host (page/page_modules.cmake), and
# the PAGE_SOURCES, entry points that only a page's build has. Natively the same object
# library is <name>_page, for the tests of the page's face.
function(fx_plugin)
  cmake_parse_arguments(ARG "" "NAME;CORE" "PAGE_SOURCES" ${ARGN})
  if(EMSCRIPTEN)
    add_library(${ARG_NAME} OBJECT exports.cpp ${ARG_PAGE_SOURCES} ${FX_LIBRARY_ENTRY})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_CORE})
    target_compile_options(${ARG_NAME} PRIVATE ${FX_PLUGIN_FLAGS})
    return()
  endif()
  if(NOT CMAKE_CROSSCOMPILING)
    add_library(${ARG_NAME}_page OBJECT exports.cpp ${ARG_PAGE_SOURCES})
    target_link_libraries(${ARG_NAME}_page PUBLIC ${ARG_CORE})
    target_compile_options(${ARG_NAME}_page PRIVATE ${FX_PLUGIN_FLAGS})
  endif()
  add_library(${ARG_NAME} SHARED exports.cpp $<TARGET_OBJECTS:fx_library_entry>)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_CORE})
  target_compile_options(${ARG_NAME} PRIVATE ${FX_PLUGIN_FLAGS})
  if(WIN32)
    set_target_properties(${ARG_NAME} PROPERTIES PREFIX "")
    target_sources(${ARG_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_NAME}.def)
    # One file to drop next to the game: the C and C++ runtimes are linked in.
    target_link_options(${ARG_NAME} PRIVATE -static -static-libgcc -static-libstdc++)
    # Shipped without symbols, which move into NAME.dll.debug beside it and stay in the
    # build (a debugger finds them by the link the DLL keeps), as fxpreview.exe's do: every
    # test under Wine loads the DLL the kit ships.
    add_custom_command(TARGET ${ARG_NAME} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${ARG_NAME}.dll ${ARG_NAME}.dll.debug
      COMMAND ${CMAKE_STRIP} --strip-all ${ARG_NAME}.dll
      COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${ARG_NAME}.dll.debug ${ARG_NAME}.dll
      WORKING_DIRECTORY $<TARGET_FILE_DIR:${ARG_NAME}>
      COMMENT "Moving ${ARG_NAME}.dll's symbols into ${ARG_NAME}.dll.debug")
  else()
    target_link_options(${ARG_NAME} PRIVATE
      -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/${ARG_NAME}.map -Wl,--no-undefined)
    set_target_properties(${ARG_NAME} PROPERTIES LINK_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_NAME}.map)
  endif()
endfunction()

# Plug-in code uses neither exceptions nor RTTI and hides everything it does not export.
set(FX_PLUGIN_FLAGS -fno-exceptions -fno-rtti -fvisibility=hidden -fvisibility-inlines-hidden)
