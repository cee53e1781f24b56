/* Standard input and output. printf, sprintf, puts, putchar and getchar
   come with the built-in header. */
#ifndef ZK_STDIO_H
#define ZK_STDIO_H

#ifndef NULL
#define NULL ((void*)0)
#endif
#define EOF (-1)

#endif
