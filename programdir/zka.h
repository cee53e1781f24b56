/* The built-in header of every compile: the library functions that a
   program may call without including anything. Each name below is a row of
   the library's inner-function table and is bound to it by its name. */

int printf(const char* format, ...);
int sprintf(char* out, const char* format, ...);
int puts(const char* text);
int putchar(int c);
int getchar(void);

unsigned strlen(const char* s);
int strcmp(const char* a, const char* b);
char* strcpy(char* to, const char* from);
char* strcat(char* to, const char* from);
char* strchr(const char* s, int c);
char* strstr(const char* s, const char* part);

int atoi(const char* text);
int abs(int n);
int rand(void);
void srand(unsigned seed);
void exit(int code);
void free(void* block);
