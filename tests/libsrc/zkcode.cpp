/* Stand-in for the code-generator library source, written for the tests.
   Its member 1 is the encoder object: slot 1 names the one id it knows,
   slot 2 turns the stand-in assembler's records into machine code (valid in
   32- and 64-bit code), slot 4 relocates one operand of a record (a data
   offset gets the data base added) and steps over it. Its own
   generator (slot 0) only records the call: the tests that load this source
   keep the built-in generator. */
#include <stdint.h>
#include <string.h>

#include "seam_log.h"

#define SLOT_COUNT 7
#define ENCODER_SLOTS 5
#define MOV_EAX_IMM32 0xB8
#define ADD_EAX_IMM32 0x05

typedef struct Encoder {
    void** slots;
    SeamLog* log;
} Encoder;

typedef struct CodeLibrary {
    void** slots;
    Encoder* encoder; /* member 1 */
    SeamLog* log;
} CodeLibrary;

static SeamLog code_log;
static void* code_slots[SLOT_COUNT];
static void* encoder_slots[ENCODER_SLOTS];
static Encoder encoder;
static CodeLibrary library;

static int get32(const unsigned char* at)
{
    int v;
    memcpy(&v, at, 4);
    return v;
}

static intptr_t generate_unit(CodeLibrary* self, void* ctx, void* startup, void* code, void* asm_library)
{
    intptr_t arg[4];
    arg[0] = (intptr_t)ctx;
    arg[1] = (intptr_t)startup;
    arg[2] = (intptr_t)code;
    arg[3] = (intptr_t)asm_library;
    seam_note(self->log, 0, 4, arg);
    return 0;
}

static intptr_t before_asm(CodeLibrary* self, void* ctx)
{
    intptr_t arg[1];
    arg[0] = (intptr_t)ctx;
    seam_note(self->log, 6, 1, arg);
    return 0;
}

static const char* name_text(Encoder* self, int id)
{
    intptr_t arg[1];
    arg[0] = id;
    seam_note(self->log, SEAM_ENCODER_SLOT + 1, 1, arg);
    return id == SEAM_NAME_ID ? SEAM_NAME_TEXT : 0;
}

static intptr_t generate_block(Encoder* self, void* ctx, void* code, unsigned char* payload, int zero, int length,
                               unsigned char** cursor, unsigned char* ir, int* code_pos_table,
                               unsigned char* jump_marks, int* jump_records, int* jump_count, void* listing)
{
    unsigned char* start = *cursor;
    for (int at = 0; at + SEAM_RECORD_BYTES <= length; at += SEAM_RECORD_BYTES) {
        int op = get32(payload + at);
        int value = get32(payload + at + 4);
        unsigned char* c = *cursor;
        c[0] = op == SEAM_OP_ADD ? ADD_EAX_IMM32 : MOV_EAX_IMM32;
        memcpy(c + 1, &value, 4);
        *cursor = c + 5;
    }
    intptr_t arg[12];
    arg[0] = (intptr_t)ctx;
    arg[1] = (intptr_t)code;
    arg[2] = (intptr_t)payload;
    arg[3] = zero;
    arg[4] = length;
    arg[5] = (intptr_t)cursor;
    arg[6] = (intptr_t)ir;
    arg[7] = (intptr_t)code_pos_table;
    arg[8] = (intptr_t)jump_marks;
    arg[9] = (intptr_t)jump_records;
    arg[10] = jump_count ? *jump_count : -1;
    arg[11] = *cursor - start;
    seam_note(self->log, SEAM_ENCODER_SLOT + 2, 12, arg);
    return 0;
}

static intptr_t relocate_operand(Encoder* self, void* ctx, unsigned char** cursor, int data_base)
{
    intptr_t arg[4];
    arg[0] = (intptr_t)ctx;
    arg[1] = (intptr_t)*cursor;
    arg[2] = data_base;
    int value = get32(*cursor);
    arg[3] = value;
    seam_note(self->log, SEAM_ENCODER_SLOT + 4, 4, arg);
    if (value & SEAM_DATA_OPERAND) {
        value = (value & ~SEAM_DATA_OPERAND) + data_base;
        memcpy(*cursor, &value, 4);
    }
    *cursor += 4;
    return 0;
}

int main(void** publish)
{
    code_slots[0] = (void*)generate_unit;
    code_slots[6] = (void*)before_asm;
    encoder_slots[1] = (void*)name_text;
    encoder_slots[2] = (void*)generate_block;
    encoder_slots[4] = (void*)relocate_operand;
    encoder.slots = encoder_slots;
    encoder.log = &code_log;
    library.slots = code_slots;
    library.encoder = &encoder;
    library.log = &code_log;
    *publish = &library;
    return 0;
}
