# Link step and image writer: layout, data fixups, relocation runs, bare blocks, exports, linked images run.
zk_unit_test(link_test link_test.cpp)
target_include_directories(link_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild
                           ${CMAKE_SOURCE_DIR}/compiler/preprocessor)
zk_unit_test(module_run_test module_run_test.cpp)
target_include_directories(module_run_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild)
zk_api_test(first_light_test first_light_test.cpp)
