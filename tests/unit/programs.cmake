# The program suite's and the benchmarks' runs under an option line: the option
# reaches the compile, and the source keeps its line numbers.
zk_unit_test(program_source_test program_source_test.cpp)
target_include_directories(program_source_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/programs)
