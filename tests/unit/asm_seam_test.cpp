// The inline assembler seam: an asm block is handed to the assembler library
// (after the code library's slot 6 is told of it) with the compile, the token
// text, the position at the block, its end, the code buffer and 0; its result
// is used, and an assembler that gives up is dropped and its block stepped
// over. Test doubles stand in for the libraries of zkcode.cpp and zkasm.cpp;
// the built-in generator still writes the code.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "libsrc.h"
#include "zkcompile.h"
#include "zkinternal.h"
#include "zklink.h"

namespace {

struct Seen {
    int slot;
    intptr_t a[6];
    char next;
};
std::vector<Seen> seen;
intptr_t assembler_answer;
bool write_external_block;  // the assembler also writes one item-14 record for its block

// Item 14: leading value, payload length, then one record (an opcode word and four operands).
void append_external_block(ByteBuffer* ir)
{
    const int32_t head[2] = {0, 20};
    const int32_t record[5] = {1, 42, 0, 0, 0};
    zk_buffer_grow(ir, 9 + (int)sizeof record, 256);
    char* at = ir->data + ir->length;
    at[0] = 14;
    memcpy(at + 1, head, sizeof head);
    memcpy(at + 9, record, sizeof record);
    ir->length += 9 + (int)sizeof record;
}

intptr_t code_before_asm(void* self, intptr_t ctx, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                         intptr_t, intptr_t, intptr_t)
{
    (void)self;
    seen.push_back({6, {ctx}, 0});
    return 0;
}

// Takes a braced block as assembled: the position moves past its '}'.
intptr_t assemble_block(void* self, intptr_t ctx, intptr_t text, intptr_t pos, intptr_t end, intptr_t code,
                        intptr_t value, intptr_t, intptr_t, intptr_t, intptr_t)
{
    (void)self;
    int* p = (int*)pos;
    Seen s = {0, {ctx, text, *p, end, code, value}};
    // The token text lives only while the compile runs: what stands at the position is read now.
    char c = 0;
    ZK_compile_get_nextchar((CompileContext*)ctx, (char*)text, *p, (int)end, &c);
    s.next = c;
    seen.push_back(s);
    if (assembler_answer == ZK_ASM_FAILED)
        return ZK_ASM_FAILED;
    // Token by token to the '}': a name's id may hold that byte.
    const char* t = (const char*)text;
    for (;;) {
        char b = 0;
        int q = ZK_compile_get_nextchar((CompileContext*)ctx, (char*)text, *p, (int)end, &b);
        if (q >= end) {
            *p = (int)end;
            break;
        }
        if (b == '}') {
            *p = q + 1;
            break;
        }
        unsigned char m = (unsigned char)t[q];
        *p = q + (m < ZK_TOKEN_TEXT ? zk_marker_size(m) : 1);
    }
    if (write_external_block)
        append_external_block((ByteBuffer*)code);
    return assembler_answer;
}

// The code library's name service knows one name of the assembler's own.
const int kRegisterName = 0x400003E8;
intptr_t name_of(void* self, intptr_t id, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                 intptr_t, intptr_t)
{
    (void)self;
    return id == kRegisterName ? (intptr_t)"eax" : 0;
}
void* name_slots[2] = {NULL, (void*)name_of};
void* names_obj[1] = {name_slots};

void* code_slots[7] = {NULL, NULL, NULL, NULL, NULL, NULL, (void*)code_before_asm};
void* code_obj[2] = {code_slots, NULL};
void* asm_slots[1] = {(void*)assemble_block};
void* asm_obj[2] = {asm_slots, NULL};

class AsmSeam : public ::testing::Test {
protected:
    void SetUp() override
    {
        seen.clear();
        write_external_block = false;
        libsrc_code_library = code_obj;
        libsrc_asm_library = asm_obj;
        zk_gen_unit_hook = gen_unit;  // the code library's own generator is not wanted here
    }
    void TearDown() override
    {
        libsrc_code_library = NULL;
        libsrc_asm_library = NULL;
        zk_gen_unit_hook = NULL;
    }
    int compile(const char* source)
    {
        char* out = NULL;
        int n = ZK_cppCompile(&out, source, (int)strlen(source), ZK_BUILD_CPU | ZK_CC_MODULE, "asm.c",
                              ZK_BASE_DEFAULT);
        messages = n <= 0 && out ? out : "";
        free(out);
        return n;
    }
    std::string messages;
};

const char kTwoBlocks[] = "int main()\n{\n    int x = 2;\n    asm { mov eax, 1 }\n    asm { nop }\n    return x;\n}\n";

TEST_F(AsmSeam, EachBlockGoesToTheAssemblerAfterTheCodeLibrary)
{
    assembler_answer = 1;
    ASSERT_GT(compile(kTwoBlocks), 0) << messages;
    ASSERT_EQ(seen.size(), 4u);
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(seen[2 * k].slot, 6);
        EXPECT_EQ(seen[2 * k + 1].slot, 0);
        const intptr_t* a = seen[2 * k + 1].a;
        EXPECT_EQ(a[0], seen[2 * k].a[0]);  // the same compile
        EXPECT_NE(a[1], 0);
        EXPECT_EQ(seen[2 * k + 1].next, '{');  // the position stands before the block
        EXPECT_GT(a[3], a[2]);
        EXPECT_NE(a[4], 0);
        EXPECT_EQ(a[5], 0);
    }
    EXPECT_EQ(libsrc_asm_library, (void*)asm_obj);
}

TEST_F(AsmSeam, AnAssemblerThatGivesUpIsDroppedAndItsBlockSteppedOver)
{
    assembler_answer = ZK_ASM_FAILED;
    ASSERT_GT(compile("int main()\n{\n    int x = 2;\n    asm { mov eax, 1 }\n    return x;\n}\n"), 0) << messages;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(libsrc_asm_library, (void*)NULL);
}

// The shipped system has no assembler library: the blocks are stepped over,
// in a statement's body too, and an asm block at file scope is refused.
TEST_F(AsmSeam, WithoutAnAssemblerBlocksAreSteppedOver)
{
    libsrc_code_library = NULL;
    libsrc_asm_library = NULL;
    zk_gen_unit_hook = NULL;
    EXPECT_GT(compile("int main()\n{\n    int x = 2;\n    asm { mov eax, 1 }\n    if (x) asm { int 3 }\n"
                      "    asm nop\n    return x;\n}\n"),
              0)
        << messages;
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(compile("asm { nop }\nint main() { return 0; }\n"), 0);
    EXPECT_NE(messages.find("asm.c (1):error C2059: syntax error near 'asm'"), std::string::npos) << messages;
}

// An encoder whose relocation does not move its cursor on; it generates nothing.
intptr_t generate_nothing(void*, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                          intptr_t, intptr_t)
{
    return 0;
}
intptr_t relocate_in_place(void*, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t, intptr_t)
{
    return 0;
}
void* stuck_slots[5] = {NULL, NULL, (void*)generate_nothing, NULL, (void*)relocate_in_place};
void* stuck_encoder[1] = {stuck_slots};
void* empty_slots[5] = {NULL, NULL, NULL, NULL, NULL};
void* empty_encoder[1] = {empty_slots};

// A block written for an encoder that is not there, or that cannot walk it,
// is reported at its function (1112) and the compile ends; nothing hangs or
// crashes.
TEST_F(AsmSeam, AnExternalBlockTheEncoderCannotTakeIsReported)
{
    struct Case {
        const char* what;
        void* encoder;
        const char* text;
    } cases[] = {
        {"no encoder", NULL, "external block without an encoder."},
        {"an encoder without its operations", empty_encoder, "external block without an encoder."},
        {"a relocation that stands still", stuck_encoder, "external block relocation ERROR."},
    };
    assembler_answer = 1;
    write_external_block = true;
    asm_obj[ZK_ASM_MEMBER_CODE] = code_obj;
    for (const Case& c : cases) {
        code_obj[1] = c.encoder;
        EXPECT_LE(compile("int f(void)\n{\n    asm { mov eax, 42 }\n}\nint main()\n{\n    return f();\n}\n"), 0)
            << c.what;
        EXPECT_NE(messages.find("asm.c (1):error C1112"), std::string::npos) << c.what << ":\n" << messages;
        EXPECT_NE(messages.find(c.text), std::string::npos) << c.what << ":\n" << messages;
    }
    code_obj[1] = NULL;
    asm_obj[ZK_ASM_MEMBER_CODE] = NULL;
}

// Name ids that the compile does not know are asked of the name service of
// the assembler library's code library.
TEST_F(AsmSeam, NamesOfTheAssemblerComeFromTheCodeLibrary)
{
    char text[32];
    CompileContext* none = NULL;
    EXPECT_EQ(ZK_compile_get_name_varpos(none, kRegisterName, text, sizeof text, 0), 0);  // no service yet
    asm_obj[ZK_ASM_MEMBER_CODE] = code_obj;
    code_obj[ZK_CODE_MEMBER_NAMES] = names_obj;
    int n = ZK_compile_get_name_varpos(none, kRegisterName, text, sizeof text, 0);
    EXPECT_EQ(std::string(text, (size_t)n), "eax");
    EXPECT_EQ(ZK_compile_get_name_varpos(none, kRegisterName + 1, text, sizeof text, 0), 0);  // it does not know
    code_obj[ZK_CODE_MEMBER_NAMES] = NULL;
    asm_obj[ZK_ASM_MEMBER_CODE] = NULL;
}

}  // namespace
