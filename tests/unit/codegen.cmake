# The x86-64 code generator (its tests skip in the 32-bit build).
zk_unit_test(codegen_test codegen_test.cpp)
# The encoders against objdump's disassembly, recorded in codegen_encoding.inc
# (tools/gen_encoding_table.py remakes it).
zk_unit_test(codegen_encoding_test codegen_encoding_test.cpp)
# Generated code run: calls, frames, blocks, integer operations, long functions, faults.
zk_unit_test(codegen_run_test codegen_run_test.cpp)
# Variables in preserved registers: update and store encodings, parameters, doubles, calls.
zk_unit_test(codegen_regvars_test codegen_regvars_test.cpp)
# The x86-32 encoders and emitters against objdump's reading of their bytes
# (the 64-bit build skips it).
zk_unit_test(codegen_encoding32_test codegen_encoding32_test.cpp)
# Finding the function record of an IR start.
zk_unit_test(codegen_function_order_test codegen_function_order_test.cpp)
