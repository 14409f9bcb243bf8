# The WebAssembly build's benchmark: the Draw cases of draw_timing.cpp, run under Node.js by
# make bench beside the same program built natively (bench/wasm-ratio prints the ratios).
add_executable(draw_timing draw_timing.cpp frame.cpp bench_host.cpp sample_timing.cpp)
target_include_directories(draw_timing PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                                               ${PROJECT_SOURCE_DIR}/common)
target_link_libraries(draw_timing PRIVATE agedfilm_core fallpetal_core)
# NODERAWFS: standard input is read straight from Node's file descriptor 0. Through the glue's
# own terminal device it would be read by way of process.stdin, which makes a pipe
# non-blocking, and draw_timing --serve would take a request not yet written for the end.
target_link_options(draw_timing PRIVATE -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sNODERAWFS=1)

# Reaching a late tick by advancing the state against replaying every paint, as natively.
add_executable(reach_tick reach_tick.cpp frame.cpp bench_host.cpp sample_timing.cpp)
target_include_directories(reach_tick PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                                              ${PROJECT_SOURCE_DIR}/common)
target_link_libraries(reach_tick PRIVATE agedfilm_core fallpetal_core)
target_link_options(reach_tick PRIVATE -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
