# Compiler core: compile life, reporter and message file, symbols, type text, token reading.
zk_api_test(core_life_test core_life_test.cpp)
zk_api_test(core_names_test core_names_test.cpp)
zk_api_test(core_token_test core_token_test.cpp)
zk_unit_test(core_inner_test core_format_test.cpp core_msgfile_test.cpp core_files_test.cpp
             core_syntax_test.cpp)
zk_unit_test(core_message_texts_test core_message_texts_test.cpp)
target_include_directories(core_message_texts_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/preprocessor)
foreach(t core_life_test core_names_test core_token_test core_inner_test core_message_texts_test)
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core)
endforeach()
# zk.cmp is the file that the message texts give, and every reported number has a text.
add_test(NAME message_texts_written COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/gen_zkcmp.py --check)
# Message arguments of whole compiles: names, file names and tokens as one line holds them.
zk_unit_test(core_message_args_test core_message_args_test.cpp)
