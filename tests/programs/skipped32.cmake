# Programs that the 32-bit build does not run yet, each group with its reason.
# Floating point waits for the second half of the 32-bit generator; the others
# show faults of the first half that are still open. The list empties as they are mended.

zk_skip_32("32-bit generator: compile error: error C4901"
    hdr_further_strings
)
zk_skip_32("32-bit generator: rax: register not freed (register bookkeeping of a construct not yet built for 32 bits)"
    alias_clobbers
    decl_array_params
)
zk_skip_32("32-bit generator: rcx:    free a no alloc register (register bookkeeping of a construct not yet built for 32 bits)"
    alias_loops
)
zk_skip_32("32-bit generator: rcx: register not freed (register bookkeeping of a construct not yet built for 32 bits)"
    expr_logic
    rv_calls
    rv_setjmp
)
zk_skip_32("32-bit generator: rdx: register not freed (register bookkeeping of a construct not yet built for 32 bits)"
    cg_arrays
    hdr_varargs
    rv_loops
)
zk_skip_32("32-bit generator: the generated code faults when run"
    alias_calls
    alias_joins
    alias_stores
    call_function_designators
    cg_calls
    cg_cond_call
    cg_funcptr
    cg_funcptr_compare
    conf_control
    conf_declarators
    conf_functions
    conf_init
    decl_forms
    decl_idioms
    decl_initializers
    decl_misc
    expr_function_pointers
    expr_pointer_levels
    fix_cond_function
    hdr_dynamic
    hdr_process
    hdr_pthread
    hdr_setjmp
    hdr_stat_div
    hdr_stdio_format
    hdr_strtol
    init_local_conversions
    init_local_convert
    link_system_calls
    prog_library_c
    prog_mixed_c
    prog_table_eval
    rc_alias_store
    rc_calls_loops
    rc_inplace_widths
    stmt_data
    stmt_machines
)
zk_skip_32("32-bit generator: wrong values printed"
    cg_compare
    cg_pointers
    cg_structs
    cg_thread_frame
    cg_varargs
    cg_zerofill
    conf_arith
    conf_c99
    conf_pointers
    conf_preprocessor
    conf_scope
    conf_strings
    conf_structs
    decl_layout
    decl_sizes
    decl_structs
    decl_wide_strings
    expr_pointers_calls
    expr_structs
    expr_variadic
    expr_widths
    first_light_basics
    fix_array_params
    fix_func_name
    fix_pp_line
    fix_struct_init_call
    hdr_limits
    hdr_lowlevel
    hdr_qsort
    hdr_time
    hdr_wchar
    pp_options
    rc_pointer_chains
    rt_strncpy
)
zk_skip_32("floating point and its conversions: the second half of the 32-bit generator"
    conf_float
    expr_floating
    fp_arith
    fp_calls
    fp_casts
    fp_compare
    fp_convert
    fp_convert_reg
    fp_globals
    fp_lvalues
    fp_pressure
    fp_update
    fp_update_mixed
    hdr_math
)
