# The seams to the library sources, through the stand-in sources of
# tests/libsrc that the library compiles at run time as it compiles its own.
zk_unit_test(libsrc_seam_test libsrc_seam_test.cpp)
target_compile_definitions(libsrc_seam_test PRIVATE ZK_TEST_LIBSRC_DIR="Z:${CMAKE_SOURCE_DIR}/tests/libsrc/")
target_include_directories(libsrc_seam_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/libsrc ${CMAKE_SOURCE_DIR}/image/exebuild)
