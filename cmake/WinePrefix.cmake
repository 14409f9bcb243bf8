# The Wine prefix of this build tree: made once by the test wine_prefix, which every test that
# runs Wine requires as a fixture, so that no two tests make a prefix at the same time and
# nothing reads or writes the home folder's own prefix.
set(FX_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)

function(fx_wine_prefix_test)
  get_property(made GLOBAL PROPERTY FX_WINE_PREFIX_TEST)
  if(made)
    return()
  endif()
  set_property(GLOBAL PROPERTY FX_WINE_PREFIX_TEST ON)
  add_test(NAME wine_prefix COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix ${FX_WINE_PREFIX})
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix SKIP_RETURN_CODE 77
                                              TIMEOUT 600)
endfunction()

# fx_uses_wine(TEST...): the tests run Wine in this build's prefix, made before them.
function(fx_uses_wine)
  fx_wine_prefix_test()
  set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED wine_prefix)
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT WINEPREFIX=${FX_WINE_PREFIX})
  # No menu entries or file types written into the home folder.
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT WINEDLLOVERRIDES=winemenubuilder.exe=d)
endfunction()
