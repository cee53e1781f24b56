# Preprocessor: token streams of small sources, macros, includes, conditionals, literals.
zk_unit_test(preprocessor_test preprocessor_test.cpp preprocessor_macro_test.cpp
             preprocessor_directive_test.cpp preprocessor_option_test.cpp preprocessor_text_test.cpp)
target_include_directories(preprocessor_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core
                           ${CMAKE_SOURCE_DIR}/compiler/preprocessor)
