/* The Windows interface that console and window programs use most: the
   kernel (files, processes and threads, time, memory, modules, the
   console), windows and their messages, and drawing. Its functions are
   bound by name to the libraries named below when the program is built. */
#ifndef __ZK_WINDOWS_H
#define __ZK_WINDOWS_H

#pragma lib "kernel32.dll"
#pragma lib "user32.dll"
#pragma lib "gdi32.dll"

#include <windef.h>
#include <winbase.h>
#include <wincon.h>
#include <winuser.h>
#include <wingdi.h>

#endif
