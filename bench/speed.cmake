# bench/run.sh's timing program: compile times, run times and the peak
enable_testing()
# memory of a compile (bin/bench_speed.exe).
add_executable(bench_speed ${CMAKE_CURRENT_SOURCE_DIR}/speed.cpp)
target_link_libraries(bench_speed PRIVATE zkapi_callers psapi)
target_include_directories(bench_speed PRIVATE ${CMAKE_SOURCE_DIR}/tests/programs)

# The benchmark programs compile with this system and print what gcc's build
# prints on their small default input.
if(ZK_BITS EQUAL 64)
    file(GLOB ZK_BENCH_PROGRAMS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/programs/*.c
        ${CMAKE_CURRENT_SOURCE_DIR}/programs/*.cpp)
    foreach(src IN LISTS ZK_BENCH_PROGRAMS)
        get_filename_component(name ${src} NAME_WE)
        set(expected ${CMAKE_CURRENT_SOURCE_DIR}/programs/${name}.expected)
        if(NOT EXISTS ${expected})
            continue()
        endif()
        add_test(NAME bench.${name}
            COMMAND ${CMAKE_COMMAND} -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
                -DRUNNER=$<TARGET_FILE:program_runner> -DSOURCE=${src} -DEXPECTED=${expected}
                -DWORKDIR=${CMAKE_BINARY_DIR}/bin -P ${CMAKE_SOURCE_DIR}/tests/programs/run_program.cmake)
    endforeach()
endif()
