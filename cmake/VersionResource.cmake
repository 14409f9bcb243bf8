# The version for programs (fx_version.h, target fx_version) and, on Windows, the version
# resource of each shipped binary: product name, version and description, shown by the
# file's properties and read back by the release tests.
set(FX_PRODUCT_NAME "fallpetal and agedfilm")
set(FX_COPYRIGHT_HOLDER "the fallpetal and agedfilm developers")

configure_file(${CMAKE_CURRENT_LIST_DIR}/fx_version.h.in
               ${CMAKE_BINARY_DIR}/generated/fx_version.h @ONLY)
add_library(fx_version INTERFACE)
target_include_directories(fx_version INTERFACE ${CMAKE_BINARY_DIR}/generated)

if(WIN32)
  enable_language(RC)
endif()

# fx_version_resource(<target> <description>): gives a DLL or executable its version
# resource, and a test that reads it back from the built file; does nothing off Windows.
function(fx_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set(FX_RC_FILETYPE VFT_DLL)
    set(FX_RC_FILENAME ${target}.dll)
  else()
    set(FX_RC_FILETYPE VFT_APP)
    set(FX_RC_FILENAME ${target}.exe)
  endif()
  set(FX_RC_NAME ${target})
  set(FX_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_BINARY_DIR}/generated/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_resource.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  if(BUILD_TESTING)
    add_test(NAME version_resource_${target}
      COMMAND ${PROJECT_SOURCE_DIR}/tests/release/check-version-resource ${CMAKE_RC_COMPILER}
              $<TARGET_FILE:${target}> ${PROJECT_VERSION})
  endif()
endfunction()
