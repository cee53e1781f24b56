// The image dump of zkdump, also compiled into the tests that read images.
#ifndef ZK_TOOLS_ZKDUMP_H
#define ZK_TOOLS_ZKDUMP_H

#include <stdint.h>
#include <stdio.h>

// Prints the image as text; 0 when it was read whole, 1 when it is damaged.
int zkdump_image(FILE* out, const unsigned char* image, int64_t length);

#endif
