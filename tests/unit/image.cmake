# Compiled images: the loader, binder and run entry.
zk_api_test(image_run_test image_run_test.cpp)
target_include_directories(image_run_test PRIVATE ${CMAKE_SOURCE_DIR}/image/exebuild)
zk_unit_test(image_env_test image_env_test.cpp)
zk_unit_test(image_deps_test image_deps_test.cpp)
# The image dump of tools/zkdump, and the program itself.
zk_unit_test(image_dump_test image_dump_test.cpp ${CMAKE_SOURCE_DIR}/tools/zkdump.cpp)
target_compile_definitions(image_dump_test PRIVATE ZKDUMP_NO_MAIN)
target_include_directories(image_dump_test PRIVATE ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/image/exebuild
                           ${CMAKE_SOURCE_DIR}/compiler/core)
target_link_libraries(image_dump_test PRIVATE ${ZK_ZLIB})
add_dependencies(image_dump_test zkdump)
# The packed-file area changed in place, with the lists behind it moved.
zk_unit_test(image_packed_test image_packed_test.cpp)
target_include_directories(image_packed_test PRIVATE ${CMAKE_SOURCE_DIR}/image/exebuild)
# Exit handlers of compiled programs.
zk_unit_test(image_exit_test image_exit_test.cpp)
target_include_directories(image_exit_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild)
# A launched executable whose packed library is cut out keeps its embedded modules.
zk_unit_test(image_launched_test image_launched_test.cpp)
target_include_directories(image_launched_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild)
add_dependencies(image_launched_test launchers)
