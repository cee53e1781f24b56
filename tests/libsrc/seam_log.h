/* The calls that a stand-in library source received, in order: the tests
   read them back through what the source published. Shared by the stand-ins
   (compiled by this system) and the tests (compiled by gcc). */
#ifndef SEAM_LOG_H
#define SEAM_LOG_H

#include <stdint.h>

#define SEAM_LOG_CALLS 64
#define SEAM_LOG_ARGS 12

typedef struct SeamCall {
    int slot;
    int argc;
    intptr_t arg[SEAM_LOG_ARGS];
} SeamCall;

typedef struct SeamLog {
    int count;
    int lost;
    SeamCall calls[SEAM_LOG_CALLS];
} SeamLog;

/* Slots of the encoder object are logged above this base. */
#define SEAM_ENCODER_SLOT 100

/* The stand-in assembler's records: an opcode word and four operand words. */
#define SEAM_OP_LOAD 1 /* eax = operand 0 */
#define SEAM_OP_ADD 2  /* eax += operand 0 */
#define SEAM_DATA_OPERAND 0x40000000 /* an operand that relocation turns into data base + offset */
#define SEAM_RECORD_BYTES 20
#define SEAM_OPERANDS 4

/* The one name id that the stand-in name service knows, and its text. */
#define SEAM_NAME_ID 0x400003E8
#define SEAM_NAME_TEXT "eax"

static inline void seam_note(SeamLog* log, int slot, int argc, const intptr_t* arg)
{
    if (log->count >= SEAM_LOG_CALLS) {
        log->lost++;
        return;
    }
    SeamCall* c = &log->calls[log->count++];
    c->slot = slot;
    c->argc = argc;
    for (int i = 0; i < SEAM_LOG_ARGS; i++)
        c->arg[i] = i < argc ? arg[i] : 0;
}

#endif
