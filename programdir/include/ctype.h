/* Character classes: the functions come with the built-in header. */
#ifndef __ZK_CTYPE_H
#define __ZK_CTYPE_H

#define _tolower(c) ((c) - 'A' + 'a')
#define _toupper(c) ((c) - 'a' + 'A')
#define __isascii(c) isascii(c)
#define __toascii(c) toascii(c)

#endif
