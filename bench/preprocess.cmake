# The preprocessor's speed on a generated 10,000-line source with 1,000 macros
# and nested includes: bin/bench_preprocess.exe prints the time of one run.
add_executable(bench_preprocess ${CMAKE_CURRENT_SOURCE_DIR}/preprocess.cpp)
target_link_libraries(bench_preprocess PRIVATE zkapi_callers)
