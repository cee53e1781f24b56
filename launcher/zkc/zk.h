/* What the driver needs of the C library and of the compiler library. */
#ifndef ZKC_ZK_H
#define ZKC_ZK_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

char* getcwd(char* buffer, int size);

#include "zkapi.h"
#include "zkdef.h"
#include "zkwin.h"
#include "zkent.h"

#endif
