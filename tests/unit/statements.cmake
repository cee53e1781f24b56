# Statement compiler and declarations: small units through the block walk and the compile order,
# with a double of the expression compiler.
zk_unit_test(statements_test statements_test.cpp statements_expr_double.cpp)
zk_unit_test(statements_front_test statements_front_test.cpp)
# Statement messages, the switch and the compile order through the compile entry points.
zk_api_test(stmt_messages_test stmt_messages_test.cpp)
zk_unit_test(stmt_switch_test stmt_switch_test.cpp)
zk_unit_test(stmt_order_test stmt_order_test.cpp)
zk_unit_test(stmt_return_test stmt_return_test.cpp)
# Nesting limits: deep sources on a 1 MiB stack end with a message.
zk_api_test(nesting_limits_test nesting_limits_test.cpp)
