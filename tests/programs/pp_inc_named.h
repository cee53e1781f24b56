/* A header named by a macro.
 */
static int named_line(void) { return __LINE__; }
