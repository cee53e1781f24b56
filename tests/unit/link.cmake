# Link step and image writer: layout, data fixups, relocation runs, bare blocks, exports, linked images run.
zk_unit_test(link_test link_test.cpp)
target_include_directories(link_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild
                           ${CMAKE_SOURCE_DIR}/compiler/preprocessor)
zk_unit_test(module_run_test module_run_test.cpp)
target_include_directories(module_run_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild)
zk_api_test(first_light_test first_light_test.cpp)
# Libraries: loaded by name for programs, named by sources and resolved by the link step.
zk_unit_test(module_library_test module_library_test.cpp)
target_include_directories(module_library_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild
                           ${CMAKE_SOURCE_DIR}/compiler/preprocessor)
# The image cache: names per source path, current and stale cached images.
zk_unit_test(module_cache_test module_cache_test.cpp)
target_include_directories(module_cache_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild)
# Declaration notes and the messages of nested compiles.
zk_unit_test(link_notes_test link_notes_test.cpp)
target_include_directories(link_notes_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild)
# Compressed bodies of compiled programs.
zk_unit_test(link_compress_test link_compress_test.cpp)
target_include_directories(link_compress_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild)
# Extern binding: imported symbols fetched at start-up, the allocation operators.
zk_unit_test(link_extern_test link_extern_test.cpp)
target_include_directories(link_extern_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild)
