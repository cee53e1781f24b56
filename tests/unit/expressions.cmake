# Expression compiler: intermediate code, conditions, precedence chain, calls.
zk_unit_test(expressions_test expr_support.h expr_ir_test.cpp expr_levels_test.cpp expr_calls_test.cpp
             expr_messages_test.cpp)
target_include_directories(expressions_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/expressions)
# Expression messages through the compile entry points, in both builds.
zk_api_test(expr_front_test expr_front_test.cpp)
# Messages of operators on operands they do not take, lambda captures and bodiless virtual functions.
zk_api_test(operand_messages_test operand_messages_test.cpp)
