/* Returns line numbers and file names as seen inside an included header, before and after #line
   changes them. */
static int header_line(void) { return __LINE__; }
#line 40
static int header_renumbered(void) { return __LINE__; }
static const char* header_file(void) { return __FILE__; }
#line 60 "fix_pp_line_named.h"
static const char* header_named(void) { return __FILE__; }
static int header_named_line(void) { return __LINE__; }
