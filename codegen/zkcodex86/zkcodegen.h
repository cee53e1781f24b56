// Records, constants and inner interfaces of the built-in x86-64 code
// generator: the operand stack, the register state, the per-function analysis
// areas, the code records and the position lists that the link step reads.
#ifndef ZK_CODEX86_ZKCODEGEN_H
#define ZK_CODEX86_ZKCODEGEN_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include "zkcompile.h"
#include "zkir.h"
#include "zklink.h"

// Register numbers (the processor's encoding numbers); 128 is no register.
enum {
    R_AX = 0, R_CX = 1, R_DX = 2, R_BX = 3, R_SP = 4, R_BP = 5, R_SI = 6, R_DI = 7,
    R_8 = 8, R_9 = 9, R_10 = 10, R_11 = 11, R_12 = 12, R_13 = 13, R_14 = 14, R_15 = 15,
    R_NONE = 128,
    CG_XMM_BASE = 32,          // index of xmm0 in the register state
    CG_REG_SLOTS = 64,
#if defined(_WIN64)
    CG_SCRATCH_COUNT = 7,
    CG_PRESERVED_COUNT = 8,
    CG_WANT_COUNT = 15,
    CG_WANT_PRESERVED = 7,     // start index of the preserved registers in want_order
    CG_PRESERVED_MASK = 0xF0E8, // bit r: register r is one of preserved_regs
    CG_XMM_COUNT = 16,
    CG_XMM_PRESERVED = 6,      // xmm6 up survive calls
#else
    CG_XMM_COUNT = 8,
    CG_XMM_PRESERVED = 8,      // no xmm register survives a call
    CG_SCRATCH_COUNT = 3,      // eax, ecx, edx
    CG_PRESERVED_COUNT = 3,    // ebx, esi, edi
    CG_WANT_COUNT = 6,
    CG_WANT_PRESERVED = 3,
    CG_PRESERVED_MASK = 0xC8,
#endif
};

// The 32-bit build generates x86-32 code (gen32_*.cpp and the *32.cpp files
// hold what differs); the shared emitters test CG_32 where the two differ.
#if defined(_WIN64)
enum { CG_32 = 0, CG_I_LDPTR = 39 };
#else
enum { CG_32 = 1, CG_I_LDPTR = 36 };  // the load of a pointer-sized value
#endif

// Operand kinds.
enum {
    OPK_EXPR = 0,
    OPK_DATA = 1,
    OPK_SYMBOL = 2,
    OPK_CODE = 3,
    OPK_DOUBLE = 4,
    OPK_FLOAT = 5,
    OPK_PAIR = 6,
};

// Intermediate-code items the generator reads (tags and payload layout are
// those of the front end's item header).
enum {
    CG_I_FRAME = 0, CG_I_PARAM = 1, CG_I_LOCAL = 2, CG_I_DATA = 3, CG_I_CONST = 4, CG_I_SYMBOL = 5,
    CG_I_CONST64 = 6, CG_I_VSLOT = 7, CG_I_DATAREF = 8, CG_I_CALL_PTR = 9, CG_I_CALL = 10,
    CG_I_SKIP22 = 11, CG_I_ARG = 12, CG_I_SWITCH = 13, CG_I_BLOCK = 14, CG_I_ZERO = 15,
    CG_I_UPDATE = 16, CG_I_CONV = 17, CG_I_JUMP = 18, CG_I_BRANCH = 19, CG_I_BSTORE = 20,
    CG_I_THIS = 21, CG_I_RES32 = 22, CG_I_RES64 = 23, CG_I_RESD = 24, CG_I_RESF = 25,
    CG_I_POP = 26, CG_I_LOADDROP = 27, CG_I_ST8 = 28, CG_I_ST16 = 29, CG_I_ST32 = 30,
    CG_I_STF = 31, CG_I_STD = 32, CG_I_ST64 = 33, CG_I_LD8 = 34, CG_I_LD16 = 35, CG_I_LD32 = 36,
    CG_I_LDF = 37, CG_I_LDD = 38, CG_I_LD64 = 39, CG_I_STRUCT = 40, CG_I_RET = 41,
    CG_I_RETV8 = 42, CG_I_RETV16 = 43, CG_I_RETV32 = 44, CG_I_RETV64 = 45, CG_I_RETVD = 46,
    CG_I_RETVF = 47, CG_I_ADD32 = 48, CG_I_OR32 = 60, CG_I_NEG32 = 61, CG_I_NOT32 = 62,
    CG_I_ADD64 = 63, CG_I_OR64 = 75, CG_I_CMP32 = 88, CG_I_CMP64 = 98, CG_I_CMPF = 108,
    CG_I_CMPD = 114, CG_I_OBJEQ = 120, CG_I_OBJNE = 121, CG_I_BARRIER = 122,
    CG_I_LOOP_BEGIN = 123, CG_I_LOOP_END = 124, CG_I_FILLER = 125, CG_I_THIS16 = 126,
    CG_I_THIS16B = 127,
    CG_I_ONE_BYTE_FROM = 128,
    CG_WORD_ITEM = 6,           // tag, int32, tag
    CG_CALL_DESC = 11,          // bytes of a call descriptor
    CG_CALL_AREA = 2,           // offset of the argument area in a descriptor
    CG_CALL_KIND = 6,           // offset of the result kind in a descriptor
    CG_CALL_FIRST_ARG = 0x20,   // result-kind flag: the first argument item
    CG_ARG_TYPE_MASK = 0x1F,
    CG_ARG_DOUBLE_IN_INT = 0x80,
    CG_ARG_COUNT_MAX = ZK_IR_CALL_ARGS_LIMIT,  // the integer or the floating count of one call
    CG_JUMP_NEXT = 5,           // a displacement that names the next item
    CG_DATA_LOAD = 0x40000000,  // item 3: also load the value at the address
    CG_INNER_ID = 0x3FF00000,   // callee ids from here on are inner functions
    CG_ALLOCA_ID = 0x3FF00005,
    CG_FREE_ALLOCA_ID = 0x3FF00006,
    CG_SQRT_ID = 0x3FF001E8,    // the inner function sqrt (x86-64 row numbering)
    CG_STARTUP_FLAGS = 6,       // flags ORed into the symbol of zk_begin
    CG_CAND_NONE = 27,          // register-candidate type of a slot that cannot be one
    CG_ALLOCA_SLOT_MASK = 0x3FFFFFFF,
};

static_assert((int)CG_I_CALL == (int)ZK_IR_CALL && (int)CG_I_ARG == (int)ZK_IR_ARG && (int)CG_I_BARRIER == (int)ZK_IR_CALL_OPEN &&
                  (int)CG_I_JUMP == (int)ZK_IR_JUMP && (int)CG_I_BRANCH == (int)ZK_IR_BRANCH && (int)CG_I_RET == (int)ZK_IR_RETURN &&
                  (int)CG_I_ST64 == (int)ZK_IR_STORE64 && (int)CG_I_LD64 == (int)ZK_IR_LOAD64 && (int)CG_I_CMP64 == (int)ZK_IR_LE64 &&
                  (int)CG_I_ADD64 == (int)ZK_IR_ADD64 && (int)CG_I_OBJNE == (int)ZK_IR_OBJECTS_DIFFER &&
                  (int)CG_CALL_AREA == (int)ZK_IR_TAIL_ARG_AREA && (int)CG_CALL_KIND == (int)ZK_IR_TAIL_RESULT &&
                  (int)CG_JUMP_NEXT == (int)ZK_IR_JUMP_NEXT && (int)CG_CALL_FIRST_ARG == (int)ZK_IR_RF_VARIADIC,
              "generator and front end agree on the item layout");

// Jump-size marks, which are also the kinds of the JumpFixups of jumps; the
// external code library may add 16-bit and absolute kinds.
enum { CG_MARK_SHORT = 0, CG_MARK_NEAR = 1, CG_MARK_DROPPED = 2 };
enum { CG_JUMP_REL16 = 2, CG_JUMP_ABS32 = 3, CG_JUMP_ABS16 = 4 };
// A label mark is CG_LABEL_MARK from the pre-pass; the walk of pass p makes
// it CG_LABEL_REACHED + p, which tells that the code position table holds
// that pass's position of the target (the table is written only at labels).
enum { CG_LABEL_MARK = 1, CG_LABEL_REACHED = 2 };

// Relocation-list run marker and the 16-bit code-reference flag.
enum : uint32_t { CG_RELOC_RUN = 0x80000000u, CG_CODEREF_16 = 0x80000000u };

// Growth steps of the lists.
enum {
    CG_STEP_CODE_RECORDS = 1024,
    CG_STEP_CANDIDATES = 32,
    CG_CANDIDATE_SLOTS_FIRST = 64,  // first size of the candidates' hash, a power of two
    CG_STEP_DATA_REFS = 1024,
    CG_STEP_CODE_REFS = 32,
    CG_STEP_FIXUPS = 8192,
    CG_STEP_RELOCS = 1024,
    CG_STEP_LABELS = 1024,
    CG_IR_PER_LABEL_FIXUP = 16,  // IR bytes of the unit per label fixup room taken before it is generated
    CG_STEP_JUMP_ITEMS = 256,
    CG_PREFETCH_BYTES = 4096,    // IR bytes of the next function asked for ahead
    CG_LABEL_SPARE = 6,
    CG_STEP_OPERANDS = 16,
    CG_STEP_POOL = 64,
    CG_CODE_RESERVE_MIN = 0x10000,
    CG_DATA_LINE = 64,          // static data starts on a cache line of its own
    CG_ANALYSIS_FACTOR = 22,
    CG_CALL_NEST_MAX = 32,
    CG_SWITCH_ENTRY = CG_32 ? 4 : 8,
    CG_PASS_LIMIT = 64,          // jump-sizing passes before every jump is made long
    CG_PASS_HARD_LIMIT = 80,     // passes after which the function is reported
    CG_CHAIN_LIMIT = 64,         // jumps followed along one jump chain
    CG_ITEM_ROOM = 4096,         // code room made before each item (no item writes more)
    CG_PAGE = 0x1000,            // frames of a page and more are entered page by page
};

// Source lines with which the generator reports its internal errors (1112)
// and its failed list growths (1111).
enum {
    CG_LINE_NOT_FREED = 13661,
    CG_LINE_REGCNT = 14697,
    CG_LINE_FORNEST = 14698,
    CG_LINE_FPU_OVERFLOW = 2292,
    CG_LINE_ALLOC = 2141,
    CG_LINE_WANTED = 2238,
    CG_LINE_FREE = 2162,
    CG_LINE_WANTED_FPU = 2398,
    CG_LINE_FREE_XMM = 2308,
    CG_LINE_LABELS = 823,
    CG_LINE_FIXUPS = 852,
    CG_LINE_RELOCS = 859,
    CG_LINE_DATA_REFS = 10081,
    CG_LINE_DATA_REFS_MOVE = 10125,
    CG_LINE_DATA_REFS_ADDRESS = 10127,
    CG_LINE_DATA_REFS_EDX_EAX = 2480,
};

// One value of the intermediate code's stack, as the generator describes it.
struct CodegenOperand {
    uint8_t deref_count;
    uint8_t load_op;
    uint8_t conv_count;
    uint8_t base_spilled;
    uint8_t index_spilled;
    uint8_t spilled_load_op;
    uint8_t conv_pairs[256];
    uint8_t base;
    uint8_t index;
    uint8_t wide_const;
    uint8_t kind;
    uint64_t scale;
    int64_t disp;
    int32_t base_slot;
    int32_t index_slot;
    int64_t block_size;
};
static_assert(sizeof(CodegenOperand) == 304, "CodegenOperand size");

struct RegCacheEntry {
    uint8_t* load_pos;
    uint8_t src_base;
    uint8_t src_index;
    uint64_t src_scale;
    int32_t src_disp;
    uint8_t src_load_op;
    uint8_t src_low_only;       // 1: the bits above the loaded width are not known
};
static_assert(sizeof(RegCacheEntry) == 16 + 2 * sizeof(void*), "RegCacheEntry size");

struct RegVarEntry {
    uint8_t slot_kind;
    uint8_t first_flag;
    uint8_t type_code;
    uint8_t is_unsigned;
    int32_t slot_offset;
};
static_assert(sizeof(RegVarEntry) == 8, "RegVarEntry size");

struct RegCandidate {
    uint8_t slot_kind;
    uint8_t first_flag;
    uint8_t type_code;
    uint8_t unsigned_flag;
    int32_t slot_offset;
    int32_t weight;
};
static_assert(sizeof(RegCandidate) == 12, "RegCandidate size");

struct FrameStats {
    int32_t outgoing_area;
    uint8_t needs_frame;
    uint8_t param_load;
    uint8_t makes_calls;
    uint8_t stack_blocks;   // the body allocates blocks of the stack (variable-length arrays)
    int32_t data_refs;
};
static_assert(sizeof(FrameStats) == 12, "FrameStats size");

// A code record is a copy of its function record with the code position in
// the IR-start field and the code length in the IR-length field.
typedef FunctionRecord CodeRecord;

// LabelFixup: zklink.h.

// Listing data of one function, kept in listing compile modes only.
struct ListingRecord {
    uint64_t text;              // filled by the listing consumer, freed at compile end
    int32_t spare;
    int32_t frame_offsets[CG_REG_SLOTS];  // frame offset of the variable each register holds; 0 none
    int32_t frame_size;
    int32_t outgoing_size;
    int32_t listing_word;
    uint8_t listing_block[512];
};
static_assert(sizeof(ListingRecord) == 792, "ListingRecord size");

enum {
    CG_LISTING_MODE = 2,        // compile modes above this keep listing records
    CG_STEP_LISTINGS = 16,
};

struct JumpFixup {
    int32_t position;
    int32_t kind;
    int32_t ir_offset;
    int32_t ir_disp;
};

struct SwitchRecord {
    int32_t position;
    int32_t ir_offset;
};

// Switch dispatch (switch_table.cpp): what item 13 and the tables behind the
// code need of the function generator's pass.
struct SwitchGen {
    int32_t* jump_records;  // SwitchRecord slots from the top down
    int32_t jump_count;
    int32_t next;           // next free SwitchRecord slot
    const uint8_t* ir;      // the function's first IR byte
    int32_t len;
    const uint8_t* label_marks;
    uint8_t reached;        // the label mark of a target that the last pass reached
};
void gen_switch_jump(CompileContext* ctx, uint8_t* code, uint8_t** cur, SwitchGen* s, int32_t x);
void gen_switch_tables(CompileContext* ctx, ByteBuffer* code, FunctionRecord* f, CodeRecord* cr, const SwitchGen* s,
                       const int32_t* code_pos_table);

struct FloatPoolEntry {
    int32_t position;
    uint32_t bits;
    int32_t alignment;          // part of the key: 0 or the alignment asked for
};
struct DoublePoolEntry {
    int32_t position;
    uint64_t bits;
    int32_t alignment;
};

// A growable list of 32-bit code positions.
struct PositionList {
    int32_t* data;
    int32_t count;
    int32_t capacity;
};

// Outer-call argument registers parked while an inner call is generated.
struct CallSave {
    uint64_t mask;              // bit r: general register r; bit 32 + i: xmm i
    int32_t slots[CG_REG_SLOTS];
    int32_t arg_counter;
    int32_t in_call;
    int32_t hold_end;           // the enclosing call's end of held temporaries
};

// The generator's state of one compile (kept in the context).
struct CodegenState {
    CodeSummary* code_records;  // of the functions generated and the one being generated
    int32_t code_record_count;
    int32_t code_record_capacity;
    RegCandidate* candidates;
    int32_t candidate_count;
    int32_t candidate_capacity;
    PositionList fixups;        // load-time call list (FixupList)
    PositionList relocs;        // entries of the image's relocation list
    PositionList data_refs;     // 8-byte immediates holding static-data offsets
    PositionList code_refs;     // fields holding IR positions that become code positions
    LabelFixup* label_fixups;
    int32_t label_fixup_count;
    int32_t label_fixup_capacity;
    CodegenOperand* operands;
    int32_t operand_count;
    int32_t operand_capacity;
    FloatPoolEntry* float_pool;
    int32_t float_pool_count;
    DoublePoolEntry* double_pool;
    int32_t double_pool_count;
    uint8_t reg_in_use[CG_REG_SLOTS];
    RegVarEntry reg_vars[CG_REG_SLOTS];
    RegCacheEntry reg_cache[16];
    uint64_t used_regs_mask;
    int32_t temp_used;
    int32_t temp_size;
    uint8_t cache_off;
    uint8_t cache_check;        // every cache hit is checked against memory when the code runs
    int64_t taken_local_min;    // lowest local / parameter slot offset whose address is taken
    int64_t taken_param_min;
    FunctionRecord* current_function;
    int32_t frame_total;
    int32_t outgoing_size;
    int32_t in_call;
    int32_t loop_depth;
    int32_t arg_counter;
    uint64_t arg_placed_mask;
    CallSave call_saves[CG_CALL_NEST_MAX];
    int32_t call_save_depth;
    int32_t call_hold_end;      // end of the temporaries that the open calls hold
                                // (parked arguments, structure copies)
    ListingRecord* listings;    // listing compile modes: one per generated function
    int32_t listing_count;
    FrameObject* frame_objects; // the context's frame objects sorted by function
    int32_t frame_object_count; // how many of the context's list the sorted copy holds
    PositionList support_sites; // 32-bit code: E8 fields that name a support routine
    int32_t* function_order;    // function record indexes by IR start (cg_function_record_find)
    int32_t* function_order_starts;  // their IR starts as the order was built, searched in place of the records
    int32_t function_order_count;
    const FunctionRecord* function_order_records;  // the array the order was built over
    uint32_t spill_guard;       // bit r: register r is not spilled (its value is being moved)
    uint64_t vars32_allowed;    // 32-bit code: preserved registers that may hold variables this pass
    int32_t* candidate_slots;   // open hash of the candidates by slot: index + 1, 0 empty
    int32_t candidate_slot_mask;
    int32_t candidate_hashed;   // candidates the hash holds (the table was cut back when fewer are left)
    PositionList jump_items;    // the pre-pass: IR offsets of the function's jump, branch and switch items
    PositionList held_items;    // the pre-pass: its jumps, branches and returns, rewritten after its walk
    uint64_t reg_var_mask;      // bit i: reg_vars[i] holds a variable
    uint8_t* var_written[16];   // code position after the last write of each register variable this pass
    int32_t temps_forgotten;    // regcache_forget_temps(from) for any from not below it changes nothing
                                // (-1: not known; a recorded load makes it so)
    uint8_t* flags_at;          // code position just after an and, xor or or that set the flags from
    uint8_t flags_reg;          // register flags_reg at width flags_width as test would (NULL: none)
    uint8_t flags_width;
    int64_t analysis_dirty;     // bytes at the start of the analysis buffer that may not be zero
};

// Generator positions for the internal-error report (one generator at a time).
extern int32_t cg_srcpos;
extern int32_t cg_funcpos;
extern int32_t cg_errpos;
// End of the code buffer being written (NULL: unchecked); the byte writers
// write nothing past it and set cg_code_overflow instead.
extern uint8_t* cg_code_end;
extern int cg_code_overflow;
// 32-bit code: frame slots lie this many bytes below ebp's origin of them.
extern int32_t cg_frame_bias;
// The alignment of a realigned frame (0: a plain frame). Its parameters are
// addressed from CG_FRAME_REG: in 32-bit code ebx, which holds the entry esp,
// in 64-bit code rbp, which holds rsp after the pushes; their frame operands
// lie CG_PARAMS_FAR above the frame so that the encoder can tell them from
// the locals.
extern int32_t cg_frame_align;
enum { CG_PARAMS_FAR = 0x40000000, CG_FRAME_ALIGN_MIN = 8, CG_FRAME_REG = CG_32 ? R_BX : R_BP };
// 32-bit code: set for a function without an ebp frame (a leaf with no locals),
// whose parameters are then addressed from esp; cg_esp_pushed counts the bytes
// that the body has pushed since the prologue, and cg_esp_refused is set when
// such a body made a call, so that the function is generated again with a frame.
extern int32_t cg_esp_frame;
extern int32_t cg_esp_pushed;
extern int32_t cg_esp_refused;
// 32-bit code: set when this pass called alloca, which leaves esp below the body's pushes,
// or a function outside this compile that is to remove its own arguments.
extern int32_t cg_esp_lowered;
// 64-bit code of a function that allocates blocks of the stack: cg_vla_reg
// keeps rsp as the prologue left it, and while cg_vla_body is set the encoder
// addresses every frame slot above the outgoing area from it, as rsp moves.
extern int32_t cg_vla_reg;
extern int32_t cg_vla_body;
// Frame slots at displacement disp are addressed from this register.
int cg_frame_base(CompileContext* ctx, int64_t disp);
// Items 10 whose callee is a stack-block id: the code in place; false for other callees.
bool gen_stack_block_call(CompileContext* ctx, uint8_t* code, uint8_t** cur, int32_t callee);
bool is_stack_block_id(int32_t callee);
// 32-bit code: the bytes of registers that this pass's prologue pushed below the locals.
extern int32_t cg_saved_below;
// Every table of the generator grows through cg_realloc; with cg_alloc_budget
// at 0 or above, only that many more growths succeed (-1: no limit), so that
// a failed growth can be shown.
void* cg_realloc(void* p, size_t n);
// cg_realloc of a table of which only the first `used` bytes hold anything.
void* cg_realloc_used(void* p, size_t n, size_t used);
extern int cg_alloc_budget;
// Set while a repeated generation pass runs: its internal errors are those
// the first pass reported already.
extern int cg_report_quiet;

typedef ZkStartupBuildFn StartFunctionBuilder;
typedef void (*FunctionGenerator)(CompileContext* ctx, ByteBuffer* code, FunctionRecord* f, CodeRecord* cr,
                                  uint8_t* analysis, uint8_t* jump_marks, int32_t* jump_records,
                                  int32_t* code_pos_table, RegCandidate* candidates, FrameStats* stats,
                                  void* listing, void* asm_library);

// The state of a context, made on first use; NULL when memory runs out.
CodegenState* cg_state(CompileContext* ctx);
// Frees the generator's tables at compile end.
void codegen_tables_free(CompileContext* ctx);

// Writes a 64-bit address into the immediates of four AArch64 move
// instructions (bits 5 to 20 of each word), or adds it to the address there.
ZKAPI void ZK_STD ZK_adjust_address(uint32_t* words, uint64_t address, int add);

// Driver.
void gen_unit(CompileContext* ctx, StartFunctionBuilder start, ByteBuffer* code, void* asm_library);
uint8_t* gen_function_list(CompileContext* ctx, StartFunctionBuilder start, FunctionGenerator gen,
                           ByteBuffer* code, void* asm_library);
void gen_function_call(CompileContext* ctx, FunctionGenerator gen, FunctionRecord* f, uint8_t* analysis,
                       void* listing, ByteBuffer* code, void* asm_library);
void start_function_build(CompileContext* ctx);
// The front end's writer of one start-up pointer copy (source and target
// static offsets) that the start-up builder calls for each data fixup whose
// bound value is a data address; NULL until the front end provides it.
typedef void (*StartupEntryFn)(CompileContext* ctx, int32_t source, int32_t target);
extern StartupEntryFn cg_startup_entry;
void codegen_internal_error(CompileContext* ctx, const char* text, int64_t value, int32_t position, int line);
void codegen_out_of_memory(CompileContext* ctx, int line);
// Room for need more bytes at the end of the code buffer (it grows at least to twice its length);
// false, with message 1111, when it cannot grow.
bool cg_code_room(CompileContext* ctx, ByteBuffer* code, int64_t need);
// Code position of the function with that id, or -1.
int32_t cg_function_code_position(CompileContext* ctx, int32_t id);
// Index of the function record whose IR start is id (the first such record, or
// the last when last is set); -1 when there is none.
int32_t cg_function_record_find(CompileContext* ctx, int32_t id, bool last);

// Pre-pass and frame layout.
RegCandidate* gen_frame_layout(CompileContext* ctx, ByteBuffer* code, FunctionRecord* f, CodeRecord* cr,
                               uint8_t* analysis, uint8_t** jump_marks, int32_t** jump_records,
                               int32_t** code_pos_table, FrameStats* stats, void* asm_library);
void gen_prepass(CompileContext* ctx, FunctionRecord* f, int32_t data_base, uint8_t* label_marks,
                 RegCandidate** candidates, FrameStats* stats, void* asm_library);
int32_t jump_chain_resolve(uint8_t* ir, uint8_t* field, int32_t end);
// Sort order of register candidates: the heavier first.
int reg_candidate_cmp(const void* a, const void* b);
// The length of the item at p (at least 1), inline: the walks ask it per item.
static inline int cg_item_length(const uint8_t* p)
{
    int n = zk_ir_item_length(p, 0x7FFFFFFF);
    return n > 0 ? n : 1;
}
// Appends the code record of the function f about to be generated: its summary
// in the table, and the whole record in cr.
CodeSummary* func_code_record_new(CompileContext* ctx, const FunctionRecord* f, CodeRecord* cr);
uint8_t* listing_record_new(CompileContext* ctx, void** listing);
// Appends a zeroed listing record in listing modes; its index, or -1.
int32_t listing_record_append(CompileContext* ctx);
// Fills listing record `index` from the generated function and stores the
// index in the code record.
void regstate_save(CompileContext* ctx, CodeRecord* cr, int32_t index);
// Copies into a code record's summary what is read of it later.
void code_summary_update(CodeSummary* s, const CodeRecord* cr);

// External blocks (item 14) and the encoder object that handles them.
struct ExternalBlockGen {
    ByteBuffer* code;
    uint8_t* payload;
    int32_t length;
    uint8_t* ir;             // the function's first IR byte
    int32_t* code_pos_table;
    uint8_t* jump_marks;
    int32_t* jump_records;
    int32_t* jump_count;
    void* listing;
    uint8_t* limit;          // the end of the room made for the block's code
};
// The encoder object reached through the assembler library, or NULL.
void* cg_block_encoder(void* asm_library);
// Hands every record of a block's payload to the encoder's operand relocation.
void ir_walk_callback(CompileContext* ctx, uint8_t* payload, int32_t length, int32_t data_base, void* encoder);
// Code room to make before a block of `length` payload bytes is generated.
int64_t cg_block_room(int32_t length);
// Generates a block at *cur through the encoder (1112 without one); false
// when the encoder wrote outside the room it was given.
bool gen_external_block(CompileContext* ctx, void* encoder, const ExternalBlockGen* b, uint8_t** cur);

// Function generator.
void gen_function(CompileContext* ctx, ByteBuffer* code, FunctionRecord* f, CodeRecord* cr, uint8_t* analysis,
                  uint8_t* jump_marks, int32_t* jump_records, int32_t* code_pos_table, RegCandidate* candidates,
                  FrameStats* stats, void* listing, void* asm_library);

// Instruction encoding.
void emit_modrm_insn(CompileContext* ctx, uint8_t* code, uint8_t** cur, int reg, const CodegenOperand* m,
                     int t00, int t01, int t10, int prefix, int opcode, int opcode2, int width);
// mov r, pointer-sized immediate (REX.W B8+r imm64; B8+r imm32 in 32-bit
// code); a data offset joins data_refs, a symbol goes through emit_symbol_ref.
void emit_mov_imm_ptr(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, int kind, int64_t value);
void emit_op_imm32(CompileContext* ctx, uint8_t* code, uint8_t** cur, int opcode, int kind, int32_t value,
                   int width);
int emit_load_imm(CompileContext* ctx, uint8_t* code, uint8_t** cur, int64_t value, int width, int wanted,
                  int target);
void emit_rep_fill_copy(CompileContext* ctx, uint8_t** cur, int fill, int64_t n);
void emit_mul_const(CompileContext* ctx, uint8_t* code, CodegenOperand* o, int64_t a, uint8_t** cur,
                    CodegenOperand* result, int width, int wanted);
void reg_restore_dx(CompileContext* ctx, int parked, uint8_t** cur, int* result);
// Register-to-register form: REX (W at width 64, 40 for byte registers 4-7),
// the opcode bytes and ModRM C0 + 8 * reg + rm.
void emit_rr(uint8_t** cur, int width, int op1, int op2, int reg, int rm);
// False (and the overflow noted) when n bytes at the cursor would pass the end.
static inline bool cg_code_fits(const uint8_t* at, int n)
{
    if (cg_code_end && at + n > cg_code_end) {
        cg_code_overflow = 1;
        return false;
    }
    return true;
}
// The byte writers (inline: the emitters write code byte by byte).
static inline void cg_byte(uint8_t** cur, int b)
{
    if (cg_code_fits(*cur, 1))
        *(*cur)++ = (uint8_t)b;
}
static inline void cg_u32(uint8_t** cur, uint32_t v)
{
    if (!cg_code_fits(*cur, 4))
        return;
    memcpy(*cur, &v, 4);
    *cur += 4;
}
static inline void cg_u64(uint8_t** cur, uint64_t v)
{
    if (!cg_code_fits(*cur, 8))
        return;
    memcpy(*cur, &v, 8);
    *cur += 8;
}
// jcc with a zero displacement, short or near by the mark; the offset of its field.
int32_t emit_jcc(uint8_t* code, uint8_t** cur, int cc, int mark);
void cg_list_add(CompileContext* ctx, PositionList* list, int32_t value, int step, int line);

// Register allocator.
extern const uint8_t scratch_regs[CG_SCRATCH_COUNT];
extern const uint8_t preserved_regs[CG_PRESERVED_COUNT];
extern const uint8_t want_order[CG_WANT_COUNT];
extern const char* const reg_names[16];
int reg_alloc(CompileContext* ctx, uint8_t* code, uint8_t** cur);
int reg_want(CompileContext* ctx, uint8_t* code, uint8_t** cur, int wanted, int start);
int reg_alloc_except_operand(CompileContext* ctx, uint8_t* code, uint8_t** cur, const CodegenOperand* o);
int reg_take_dx(CompileContext* ctx, uint8_t* code, uint8_t** cur);
int reg_for_operand(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted);
void reg_free(CompileContext* ctx, int r);
int xmm_alloc(CompileContext* ctx, uint8_t* code, uint8_t** cur);
int xmm_want(CompileContext* ctx, uint8_t** cur, int wanted, uint8_t* code);
void reg_free_xmm(CompileContext* ctx, int x);
int reg_spill_oldest(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int r);
int reg_find_preserved(CompileContext* ctx, int kind, int32_t offset, int* type_code);
// 1 when r is a preserved register that holds a variable (inline: asked per item).
static inline int reg_is_preserved_in_use(CompileContext* ctx, int r)
{
    return r >= 0 && r < 16 && (CG_PRESERVED_MASK >> r & 1) && ctx->codegen->reg_vars[r].slot_kind != 0;
}

// Variables in preserved registers (regvars.cpp). The assignment of a pass
// fills reg_vars from the sorted candidates and marks the registers taken;
// param_in_reg receives a mark per argument position 0-3 held in a register.
void reg_vars_assign(CompileContext* ctx, FunctionRecord* f, const RegCandidate* table, int count,
                     uint8_t* param_in_reg);
// Candidates inside the function's aggregates and volatile objects stay in memory.
void reg_candidates_drop_objects(CompileContext* ctx, FunctionRecord* f);
// Empties reg_vars and frees the registers it held.
void reg_vars_release(CompileContext* ctx);
void reg_load_param(CompileContext* ctx, FunctionRecord* f, int r, uint8_t** cur, uint8_t* code);
void xmm_load_param(CompileContext* ctx, FunctionRecord* f, int x, uint8_t** cur, uint8_t* code);
// Entry code: every parameter variable loaded into its register.
void reg_vars_load_params(CompileContext* ctx, FunctionRecord* f, uint8_t** cur, uint8_t* code);
// The reference to a slot held in register l (frame displacement disp) with
// the items after it, from IR offset at (just past the slot item) of the
// function's len bytes; returns the offset of the first item not consumed.
int32_t gen_reg_var_access(CompileContext* ctx, uint8_t* code, uint8_t** cur, const uint8_t* fn_ir, int32_t at,
                           int32_t len, const uint8_t* marks, int l, int32_t disp, int type);

// Operand stack.
void operand_push(CompileContext* ctx, const CodegenOperand* d);
// Pushes op_reg(r) and hands out the new top to be filled in; NULL (1111) when the stack cannot grow.
CodegenOperand* operand_push_reg(CompileContext* ctx, int r);
void operand_pop(CompileContext* ctx, uint8_t** cur);
CodegenOperand* operand_top(CompileContext* ctx, int depth);
CodegenOperand* operand_take(CompileContext* ctx, uint8_t* code, uint8_t** cur, int position, int conv);
CodegenOperand* operand_take_reg(CompileContext* ctx, uint8_t* code, uint8_t** cur, int position);
void operand_reload(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o);
int operand_load_reg(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted,
                     int load);
void operand_release_regs(CompileContext* ctx, CodegenOperand* o);
void operand_release_scratch(CompileContext* ctx, CodegenOperand* o);
int32_t temp_slot_reserve(CompileContext* ctx, int size);
int32_t temp_slot_store(CompileContext* ctx, uint8_t* code, uint8_t** cur, int a, int b);
void operand_to_temp_slot(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int load);
int xmm_operand_spill(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int x);
int regcache_find(CompileContext* ctx, const CodegenOperand* o, int load, int excluded);
int regcache_match_operand(CompileContext* ctx, const CodegenOperand* o, int load);
void regcache_forget_operand(CompileContext* ctx, const CodegenOperand* o);
int regcache_record(CompileContext* ctx, uint8_t* position, int r, const CodegenOperand* o, int load);
void regcache_record_copy(CompileContext* ctx, uint8_t* position, int r, int source);
void regcache_update(CompileContext* ctx, uint8_t* position, const CodegenOperand* o, int r, int load);
// Forgets what register r holds (inline: the emitters ask it after most instructions).
static inline void regcache_clear(CompileContext* ctx, int r)
{
    if (r >= 0 && r < 16)
        ctx->codegen->reg_cache[r].load_pos = NULL;
}
// Forgets what every general register holds.
void regcache_clear_all(CompileContext* ctx);
void regcache_forget_scratch(CompileContext* ctx);
// 1 when register r's entry holds o with that load item; -1 clears a matching entry.
int regcache_lookup(CompileContext* ctx, int r, const CodegenOperand* o, int load);
// A free scratch register, used by no operand, that holds o: marked in use; else 128.
int regcache_take_free(CompileContext* ctx, const CodegenOperand* o, int load);
// 1 when the free scratch register w, used by no operand, holds o: marked in use.
int regcache_take_wanted(CompileContext* ctx, int w, const CodegenOperand* o, int load);
// Forgets every entry that a store of `size` bytes at o may change (size 0: any extent).
void regcache_forget_store(CompileContext* ctx, const CodegenOperand* o, int64_t size);
// Forgets the temporary slots from `from` bytes into the temporary area up.
void regcache_forget_temps(CompileContext* ctx, int32_t from);
// A free scratch register other than `reg` and m's index that holds the
// address of m's static data, else 128; and the note that t received it.
int regcache_data_address(CompileContext* ctx, const CodegenOperand* m, int reg);
void regcache_note_data_address(CompileContext* ctx, uint8_t* position, int t, const CodegenOperand* m);
// 1 when r's entry came from a store narrower than 64 bits (the upper bits are not known).
int regcache_low_only(CompileContext* ctx, int r);
// The load code of an entry that holds the sign extension to 64 bits of a
// 32-bit register variable (src_base), which reads no memory.
enum { CG_RC_SEXT32 = 0xFF };
// The variable's register v was written: what was derived from it before is stale.
void regcache_var_written(CompileContext* ctx, int v, uint8_t* position);
// A free scratch register other than `excluded` that holds v sign-extended
// (taken for the caller), else 128; and the note that r received it.
int regcache_take_sext(CompileContext* ctx, int v, int excluded);
void regcache_note_sext(CompileContext* ctx, uint8_t* position, int r, int v);
// 1 when r's entry was noted of a value that no emitter changes in place (a
// variable's sign extension, a data address): it stays while r is an operand.
int regcache_kept_in_operand(CompileContext* ctx, int r);
// In the checking mode: r must equal the sign extension of v, else ud2.
void regcache_check_sext(CompileContext* ctx, uint8_t** cur, int r, int v);
// In the checking mode: r must hold the address of a's static data, else ud2.
void regcache_check_data_address(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, const CodegenOperand* a);
// In the checking mode: compares r with the memory it is said to hold, ud2 when they differ.
void regcache_check_hit(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, const CodegenOperand* o, int load);
// Operand shapes.
// Inline: the emitters ask these of nearly every operand.
static inline bool op_is_const(const CodegenOperand* o)
{
    return o->kind == OPK_EXPR && o->base == R_NONE && o->scale == 0 && o->load_op == 0;
}
static inline bool op_is_mem(const CodegenOperand* o)
{
    return o->load_op != 0;
}
CodegenOperand op_reg(int r);
// *to := *from without the conversion pairs past its count, which mean
// nothing (a whole record is 304 bytes); field by field, as the source was
// often just written so.
static inline void operand_copy(CodegenOperand* to, const CodegenOperand* from)
{
    to->deref_count = from->deref_count;
    to->load_op = from->load_op;
    to->conv_count = from->conv_count;
    to->base_spilled = from->base_spilled;
    to->index_spilled = from->index_spilled;
    to->spilled_load_op = from->spilled_load_op;
    if (from->conv_count)
        memcpy(to->conv_pairs, from->conv_pairs, from->conv_count);
    to->base = from->base;
    to->index = from->index;
    to->wide_const = from->wide_const;
    to->kind = from->kind;
    to->scale = from->scale;
    to->disp = from->disp;
    to->base_slot = from->base_slot;
    to->index_slot = from->index_slot;
    to->block_size = from->block_size;
}
// The six leading bytes of o zero but spilled_load_op, in one store that
// also covers the first two conversion pairs' bytes (they mean nothing at
// a count of 0): the fields are read together soon after.
static inline void operand_head_clear(CodegenOperand* o, uint8_t spilled_load_op)
{
    static_assert(offsetof(CodegenOperand, spilled_load_op) == 5 && offsetof(CodegenOperand, conv_pairs) == 6,
                  "operand head layout");
    uint64_t head = (uint64_t)spilled_load_op << 40;
    memcpy(o, &head, sizeof head);
}
// *o := op_reg(r) in place.
static inline void operand_set_reg(CodegenOperand* o, int r)
{
    operand_head_clear(o, 0);
    o->base = (uint8_t)r;
    o->index = R_NONE;
    o->wide_const = 0;
    o->kind = OPK_EXPR;
    o->scale = 0;
    o->disp = 0;
    o->base_slot = o->index_slot = 0;
    o->block_size = 0;
}
CodegenOperand op_const(int64_t v);

// Integer operations, compares, moves, stores.
int pow2_exponent(int64_t v);
void emit_int_binop(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur, int preferred);
void emit_int64_binop(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur, int preferred);
void emit_unary_op(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur);
int32_t emit_int_compare_branch(CompileContext* ctx, CodegenOperand* l, CodegenOperand* r, uint8_t* code,
                                int item, uint8_t** cur, int mark, int branch);
int32_t emit_int64_compare_branch(CompileContext* ctx, CodegenOperand* l, CodegenOperand* r, uint8_t* code,
                                  int item, uint8_t** cur, int mark, int branch, int32_t* second);
int emit_move8(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int target);
int emit_move16(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted, int mode,
                int hint);
int emit_move32(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted, int mode,
                int hint);
int emit_move64(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int wanted, int mode,
                int hint);
void emit_convert(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int from, int to,
                  int flag);
void emit_return_value(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur);
const uint8_t* emit_store(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur, const uint8_t* ir);
void emit_store_imm(CompileContext* ctx, int opcode, int reg_field, uint8_t* code, uint8_t** cur,
                    const CodegenOperand* m, int64_t imm, int imm_width, int wide);
void emit_zero_fill(CompileContext* ctx, uint8_t* code, uint8_t** cur, int32_t n);
// Places rsi (source) and rdi (destination) for a string instruction and
// reserves rcx; *keep_si / *keep_di receive the registers that hold the
// former rsi and rdi (rsi or rdi itself when nothing was kept).
void emit_block_move(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* src, CodegenOperand* dst,
                     int* keep_si, int* keep_di);
// Gives rsi and rdi back from their keeping registers and frees rcx and them.
void emit_block_move_end(CompileContext* ctx, uint8_t** cur, int keep_si, int keep_di);
int32_t emit_block_compare_branch(CompileContext* ctx, CodegenOperand* l, CodegenOperand* r, uint8_t* code,
                                  int item, uint8_t** cur, int mark, int branch);

// Binds the extern symbol that an item's payload names (bit 30 set) and
// rewrites the payload; 0. These three are rows of the inner-function table,
// stdcall in the 32-bit build as every row of the compiler services.
ZKAPI int ZK_STD ZK_compile_function_set_extern(CompileContext* ctx, int32_t* payload, int flag, int base);

// Static-data items of 4 and 8 bytes: their data positions.
ZKAPI int ZK_STD ZK_compile_set_float_GlobalVar(CompileContext* ctx, int32_t bits, int alignment);
ZKAPI int ZK_STD ZK_compile_set_double_GlobalVar(CompileContext* ctx, int64_t bits, int alignment);

// Constant pools: the data position of a float or double constant.
int32_t float_pool_get(CompileContext* ctx, uint32_t bits, int alignment);
int32_t double_pool_get(CompileContext* ctx, uint64_t bits, int alignment);

// Calls, arguments and fixups.
// A reference with bit 30 set names a definition record {int32; addend;
// function id}: its function id and addend; other references stand for themselves.
void defpos_resolve(CompileContext* ctx, int32_t ref, int32_t* id, int32_t* addend);
// True when a function record has that id.
bool cg_function_known(CompileContext* ctx, int32_t id);
extern const uint8_t arg_regs[4];
void gen_op_call(CompileContext* ctx, uint8_t* code, uint8_t** cur, const uint8_t* arg_item);
void gen_call_barrier(CompileContext* ctx, uint8_t* code, uint8_t** cur);
void gen_call_done(CompileContext* ctx, uint8_t* code, uint8_t** cur);
void fixup_jump(CompileContext* ctx, uint8_t* code, uint8_t** cur, int32_t id, int32_t addend);
int64_t emit_symbol_ref(CompileContext* ctx, int32_t ref, int32_t position, int size);
void emit_jump_record(uint8_t* code, int32_t ir_offset, int32_t ir_disp, int32_t* records, int32_t* count,
                      uint8_t** cur, uint8_t* marks);
void label_fixup_add(CompileContext* ctx, int32_t position, int32_t addend, int32_t id, int size, int absolute,
                     int32_t addend2, int32_t id2);

// The x86-32 generator's own parts (gen32_function.cpp, calls32.cpp, moves32.cpp, intops32.cpp).
// stats null: an ebp frame whatever the body does.
void gen32_frame(CompileContext* ctx, FunctionRecord* f, const FrameStats* stats);
// A push (bytes > 0) or pop in the body of a function without a frame.
void gen32_esp_push(int bytes);
// True when this pass had no frame and met a call: the next pass gets one.
bool gen32_frame_redo(void);
// Forgets the frame choice of the last function.
void gen32_frame_reset(void);
int32_t gen32_frame_alignment(const FunctionRecord* f);
void gen32_prologue(CompileContext* ctx, FunctionRecord* f, uint8_t* code, uint8_t** cur, uint64_t mask);
void gen32_epilogue(CompileContext* ctx, FunctionRecord* f, uint8_t* code, uint8_t** cur, uint64_t mask);
void gen32_call_cleanup(CompileContext* ctx, uint8_t** cur, const uint8_t* desc, int32_t callee);
void gen32_call_inner(CompileContext* ctx, uint8_t* code, uint8_t** cur, int32_t id);
// sqrt inline into xmm0 with the call kept for a NaN result: the jump over the call to patch
// (gen32_sqrt_done, after the call) or null for a plain call.
uint8_t* gen32_sqrt_inline(CompileContext* ctx, uint8_t** cur, const uint8_t* desc, const uint8_t* next,
                           const uint8_t* end);
void gen32_sqrt_done(uint8_t** cur, uint8_t* skip);
// Before a direct fastcall call: the first two dword arguments, pushed last, go to ecx and edx.
// callee: the IR start of a function of this compile, or -1.
void gen32_fastcall_registers(CompileContext* ctx, uint8_t** cur, const uint8_t* desc, int32_t callee);
void gen32_esp_op(uint8_t** cur, int digit, int32_t a);
// lea esp, [ebp + d].
void gen32_esp_from_ebp(uint8_t** cur, int32_t d);
// The items whose 32-bit form differs from the shared walk; false for the others.
bool gen32_item(CompileContext* ctx, uint8_t* code, uint8_t** cur, const uint8_t* p);
// Support routines of 32-bit code (support32.cpp), by number.
enum {
    CG_SUP_ALLMUL = 0, CG_SUP_ALLDIV = 1, CG_SUP_AULLDIV = 2, CG_SUP_ALLREM = 3, CG_SUP_AULLREM = 4,
    CG_SUP_ALLSHL = 5, CG_SUP_AULLSHR = 6, CG_SUP_ALLSHR = 7, CG_SUP_UL2D = 8, CG_SUP_ALLOCA = 9,
    CG_SUP_FTOL = 10, CG_SUPPORT_COUNT = 11,
    CG_STEP_SUPPORT_SITES = 64,
};
// flags_width of 32-bit code when the flags are those of the whole pair whose low half is flags_reg
// (an and of one half beside a zeroed other half): ZF is set when the 64-bit value is 0.
enum { CG_FLAGS_PAIR = 0x80 | 64 };
// E8 whose field holds the routine number; the site joins the support-site list.
void gen32_support_call(CompileContext* ctx, uint8_t* code, uint8_t** cur, int index);
// Appends each routine that a site names, once, and patches every site to it.
void gen32_append_support(CompileContext* ctx, ByteBuffer* code);
const uint8_t* gen32_support_bytes(int index, int32_t* length);
// 64-bit integers in register pairs (intops32.cpp).
void gen32_unary64(CompileContext* ctx, uint8_t* code, bool neg, uint8_t** cur);
void gen32_convert64(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int from, int to);
// Makes o a register pair (a 32-bit value is extended, signed or not).
void gen32_to_pair(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, bool is_signed);
// A byte-addressable register (eax, ecx, edx or ebx), allocated.
int reg_alloc_byte(CompileContext* ctx, uint8_t* code, uint8_t** cur);
// r itself when it has a byte form, else a byte register allocated with r's value (r is released).
int reg_byte_form(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r);
const uint8_t* gen32_store64(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur, const uint8_t* ir);
void gen32_load_half(CompileContext* ctx, uint8_t* code, uint8_t** cur, int r, const CodegenOperand* m, int32_t k);
// Stores the low byte of any general register r at m (esi and edi through a borrowed byte register).
void emit_store_byte(CompileContext* ctx, uint8_t* code, const CodegenOperand* m, int r, uint8_t** cur);
void gen32_update64(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* t, CodegenOperand* v, int op,
                    int type);
bool gen32_return_value(CompileContext* ctx, uint8_t* code, int item, uint8_t** cur);
// After a call whose float or double result no item takes: fstp st(0), so that the x87 stack stays empty.
void gen32_drop_unused_st0(uint8_t** cur, const uint8_t* desc, const uint8_t* next, const uint8_t* end);
// Conversions between integers and float or double in 32-bit code (convert32.cpp).
void gen32_convert_float(CompileContext* ctx, uint8_t* code, uint8_t** cur, CodegenOperand* o, int from, int to);
// Pushes the 8 bytes at o's address, high dword first (o's registers released by the caller).
void emit_push_operand(CompileContext* ctx, uint8_t* code, uint8_t** cur, const CodegenOperand* o);
// 32-bit code: after the first pass, ebx, esi and edi may hold variables when
// no temporary used them and a candidate waits for them; true: generate again.
bool reg_vars32_widen(CompileContext* ctx, FunctionRecord* f, const RegCandidate* table, int count);
// The call of alloca: the support routine lowers esp by eax bytes; eax receives the block.
void gen32_call_alloca(CompileContext* ctx, uint8_t* code, uint8_t** cur);
// Brings the int64 operand at stack position k into edx:eax (both allocated).
void operand_to_edx_eax(CompileContext* ctx, uint8_t* code, uint8_t** cur, int k);

#endif
