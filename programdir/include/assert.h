/* Diagnostics: assert reports the failed expression with its file and line
   and ends the program. Included again, it follows the NDEBUG of that time. */
#undef assert
#ifdef NDEBUG
#define assert(e) ((void)0)
#else
#define __zk_wide_text(s) L##s
#define __zk_wide(s) __zk_wide_text(s)
#define assert(e) ((e) ? (void)0 : _wassert(__zk_wide(#e), __zk_wide(__FILE__), __LINE__))
#endif
