/* Stand-in for the assembler library source, written for the tests. Its
   language: integer constants inside braces, each after '+' but the first:
   "asm { 40 + 2 }" leaves 42 in eax; a constant after '&' is an offset in
   the static data, which the pre-pass relocates. A block becomes one external item of
   the intermediate code, whose records the code library's encoder turns into
   machine code. Any other text is refused with -1. */
#include <stdint.h>
#include <string.h>

#include "seam_log.h"

#define TOK_INT 15
#define TOK_INT_SIZE 5
#define IR_EXTERNAL 14
#define IR_EXTERNAL_HEAD 9
#define ASM_FAILED (-1)
#define MAX_RECORDS 8
#define BUFFER_STEP 256

typedef struct CodeBuffer {
    char* data;
    int length;
    int capacity;
} CodeBuffer;

typedef struct AsmLibrary {
    void** slots;
    void* code_library; /* member 1: written by the system */
    SeamLog* log;
} AsmLibrary;

static SeamLog asm_log;
static void* asm_slots[1];
static AsmLibrary library;

static void put32(char* at, int value)
{
    memcpy(at, &value, 4);
}

static intptr_t assemble_block(AsmLibrary* self, void* ctx, char* text, int* pos, int end, CodeBuffer* code,
                               int value)
{
    intptr_t arg[6];
    arg[0] = (intptr_t)ctx;
    arg[1] = (intptr_t)text;
    arg[2] = *pos;
    arg[3] = end;
    arg[4] = (intptr_t)code;
    arg[5] = value;
    seam_note(self->log, 0, 6, arg);
    int ops[MAX_RECORDS];
    int values[MAX_RECORDS];
    int n = 0;
    char c = 0;
    int p = ZK_compile_get_nextchar(ctx, text, *pos, end, &c);
    if (c != '{')
        return ASM_FAILED;
    p++;
    int op = SEAM_OP_LOAD;
    int data = 0;
    for (;;) {
        p = ZK_compile_get_nextchar(ctx, text, p, end, &c);
        if (p >= end)
            return ASM_FAILED;
        if (c == '}') {
            p++;
            break;
        }
        if (c == '+' && n > 0) {
            op = SEAM_OP_ADD;
            p++;
            continue;
        }
        if (c == '&') {
            data = SEAM_DATA_OPERAND;
            p++;
            continue;
        }
        if (c != TOK_INT || n == MAX_RECORDS || p + TOK_INT_SIZE > end)
            return ASM_FAILED;
        int v;
        memcpy(&v, text + p + 1, 4);
        ops[n] = op;
        values[n] = v | data;
        n++;
        op = 0;
        data = 0;
        p += TOK_INT_SIZE;
    }
    for (int i = 1; i < n; i++)
        if (ops[i] != SEAM_OP_ADD)
            return ASM_FAILED;
    if (n == 0)
        return ASM_FAILED;
    int payload = n * SEAM_RECORD_BYTES;
    int need = IR_EXTERNAL_HEAD + payload;
    if (code->length + need > code->capacity &&
        !ZK_growRealloc((void**)&code->data, code->length, &code->capacity, need, 1, BUFFER_STEP))
        return ASM_FAILED;
    char* at = code->data + code->length;
    at[0] = IR_EXTERNAL;
    put32(at + 1, 0);
    put32(at + 5, payload);
    at += IR_EXTERNAL_HEAD;
    memset(at, 0, payload);
    for (int i = 0; i < n; i++) {
        put32(at + i * SEAM_RECORD_BYTES, ops[i]);
        put32(at + i * SEAM_RECORD_BYTES + 4, values[i]);
    }
    code->length += need;
    *pos = p;
    return 1;
}

int main(void** publish)
{
    asm_slots[0] = (void*)assemble_block;
    library.slots = asm_slots;
    library.log = &asm_log;
    *publish = &library;
    return 0;
}
