/* Libraries loaded by name: dlopen, dlsym and dlclose come with the built-in
   header; the mode of dlopen is not needed here. */
#ifndef __ZK_DLFCN_H
#define __ZK_DLFCN_H

#define RTLD_LAZY 0x1
#define RTLD_NOW 0x2
#define RTLD_GLOBAL 0x4
#define RTLD_LOCAL 0x0

#endif
