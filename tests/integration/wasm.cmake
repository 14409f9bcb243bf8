# The scenarios in the WebAssembly build: a module per plug-in, the plug-in linked in beside
# the fake host, each test in a process of its own and so on a fresh instance, as the native
# scenarios load a fresh library. Each module runs the scenarios of its plug-in. The seed
# scenarios are left out: they load a plug-in afresh several times within one test, which a
# linked module cannot; the seeded frames are compared with the native ones in tests/page.
set(fallpetal_scenarios "BothPlugins/Boundary.*/0:BoundaryFallpetal.*:Fallpetal*")
set(agedfilm_scenarios "BothPlugins/Boundary.*/1:BoundaryAgedfilm.*:Film*")
foreach(plugin fallpetal agedfilm)
  fx_test_executable(integration_${plugin}
    SOURCES boundary_scenarios.cpp fallpetal_scenarios.cpp agedfilm_scenarios.cpp
            plugin_library.cpp plugin_library_wasm.cpp
    LIBS fx_fake_host ${plugin})
  target_include_directories(integration_${plugin} PRIVATE ${PROJECT_SOURCE_DIR}/common)
  target_compile_definitions(integration_${plugin} PRIVATE FX_LINKED_PLUGIN="${plugin}")
  gtest_discover_tests(integration_${plugin} TEST_PREFIX wasm_ TEST_FILTER ${${plugin}_scenarios})
endforeach()
