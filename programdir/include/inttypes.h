/* Formats of the integer types for printf and scanf (msvcrt's I64 forms). */
#ifndef __ZK_INTTYPES_H
#define __ZK_INTTYPES_H

#include <stdint.h>

#define PRId8 "d"
#define PRId16 "d"
#define PRId32 "d"
#define PRId64 "I64d"
#define PRIi8 "i"
#define PRIi16 "i"
#define PRIi32 "i"
#define PRIi64 "I64i"
#define PRIu8 "u"
#define PRIu16 "u"
#define PRIu32 "u"
#define PRIu64 "I64u"
#define PRIo8 "o"
#define PRIo16 "o"
#define PRIo32 "o"
#define PRIo64 "I64o"
#define PRIx8 "x"
#define PRIx16 "x"
#define PRIx32 "x"
#define PRIx64 "I64x"
#define PRIX8 "X"
#define PRIX16 "X"
#define PRIX32 "X"
#define PRIX64 "I64X"
#define PRIdMAX PRId64
#define PRIiMAX PRIi64
#define PRIuMAX PRIu64
#define PRIxMAX PRIx64
#define PRIXMAX PRIX64
#define SCNd32 "d"
#define SCNd64 "I64d"
#define SCNi32 "i"
#define SCNi64 "I64i"
#define SCNu32 "u"
#define SCNu64 "I64u"
#define SCNx32 "x"
#define SCNx64 "I64x"
#define SCNdMAX SCNd64
#define SCNuMAX SCNu64
#if defined(_WIN64)
#define PRIdPTR PRId64
#define PRIiPTR PRIi64
#define PRIuPTR PRIu64
#define PRIxPTR PRIx64
#define PRIXPTR PRIX64
#else
#define PRIdPTR PRId32
#define PRIiPTR PRIi32
#define PRIuPTR PRIu32
#define PRIxPTR PRIx32
#define PRIXPTR PRIX32
#endif

typedef lldiv_t imaxdiv_t;
#define imaxabs(v) llabs(v)
#define imaxdiv(n, d) lldiv((n), (d))

#endif
