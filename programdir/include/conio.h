/* The console: the functions come with the built-in header. */
#ifndef __ZK_CONIO_H
#define __ZK_CONIO_H

#define cgets _cgets
#define cprintf _cprintf
#define cputs _cputs
#define cscanf _cscanf
#define kbhit _kbhit
#define putch _putch
#define ungetch _ungetch

#endif
