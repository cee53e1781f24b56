# Headers of compiled programs: plain C with the platform's record sizes,
# checked by this build's C compiler; every header compiled by the compiler.
add_test(NAME headers_plain_c
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check_headers.sh ${CMAKE_C_COMPILER} ${CMAKE_SOURCE_DIR}
        ${CMAKE_BINARY_DIR}/headers_check)
zk_api_test(headers_test headers_test.cpp)
# The writer of zka.h on small row tables.
add_test(NAME headers_writer COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/unit/gen_zka_test.py)
