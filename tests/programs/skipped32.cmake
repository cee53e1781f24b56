# The programs that the 32-bit build skips, each group with its reason, noted
# where a later change must meet them. The list empties as they are met.
zk_skip_32("declares stdcall Windows functions without __stdcall, which only the 64-bit convention forgives"
    link_system_calls)
zk_skip_32("strndup has no library row in the 32-bit build (message 4901)"
    hdr_further_strings)
zk_skip_32("checks an 8-byte time_t and dates past 2038, which the 32-bit C run-time's time functions do not reach"
    hdr_time)
zk_skip_32("prints the 64-bit build's predefined macros and target; it needs a 32-bit expected output of its own"
    pp_options)
zk_skip_32("C++ classes: the hidden this, member calls and object lifetimes are built for the 64-bit build only"
    cpp_class_values cpp_constructor_chains cpp_function_qualifiers cpp_member_functions cpp_new_delete cpp_object_lifetime
    cpp_static_objects cpp_temporaries cpp_virtual_calls)
zk_skip_32("_alloca: the 32-bit generator does not yet handle the inner alloca call"
    expr_alloca)
zk_skip_32("the address of a Windows library's function or variable as a value: bound by the 64-bit start-up code only"
    link_system_values)
