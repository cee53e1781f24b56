// Running an image: unpack, check, place and bind it, then call its entry,
// in a plain run on a fiber stack of the image's size, or directly for a
// caller that keeps the module loaded.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkimage.h"
#include "libsrc.h"

static bool range_in(int64_t offset, int64_t length, int64_t limit)
{
    return offset >= 0 && length >= 0 && offset + length <= limit;
}

struct FiberRun {
    ZkEntryFn entry;
    intptr_t a[4];
    ZkRoutineFn exit_routine;
    void* caller;
    ZkRoutineFn* handlers;     // registered by the program while it runs
    int handler_count;
    int handler_capacity;
    FiberRun* outer;           // the plain run that this one runs inside
    int status;                // what the entry returned
};

// What the entry of the last plain run returned: a launcher ends with it.
static int last_exit_status;

ZKAPI int ZK_run_exit_status(void)
{
    return last_exit_status;
}

// Calls an image's entry with its four arguments. In 32-bit code a WinMain
// entry removes them itself (stdcall) and main leaves them (cdecl): esp is
// kept across the call, so that either returns to an intact frame, and the
// call is made with esp on a 32-byte boundary, as every run of an image.
static intptr_t call_entry(ZkEntryFn entry, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4)
{
#if defined(_WIN64)
    return entry(a1, a2, a3, a4);
#else
    intptr_t r;
    __asm__ volatile("movl %%esp, %%esi\n\t"
                     "andl $-32, %%esp\n\t"
                     "pushl %[a4]\n\t"
                     "pushl %[a3]\n\t"
                     "pushl %[a2]\n\t"
                     "pushl %[a1]\n\t"
                     "call *%[f]\n\t"
                     "movl %%esi, %%esp"
                     : "=a"(r), [a1] "+c"(a1), [a2] "+d"(a2)
                     : [f] "a"(entry), [a3] "b"(a3), [a4] "D"(a4)
                     : "esi", "memory", "cc");
    return r;
#endif
}

// The innermost plain run of the process.
static FiberRun* current_run;

// Exit handlers of one module, kept in its header.
struct HandlerList {
    ZkRoutineFn* handlers;
    int count;
    int capacity;
};

static ModuleHeader* entering_module;

ModuleHeader* module_entry_begin(ModuleHeader* module)
{
    ModuleHeader* previous = entering_module;
    entering_module = module;
    return previous;
}

void module_entry_end(ModuleHeader* previous)
{
    entering_module = previous;
}

static int handler_add(ZkRoutineFn** handlers, int* count, int* capacity, ZkRoutineFn handler)
{
    if (*count == *capacity) {
        int grown_capacity = *capacity ? 2 * *capacity : ZK_ATEXIT_STEP;
        void* grown = realloc(*handlers, grown_capacity * sizeof(ZkRoutineFn));
        if (!grown)
            return -1;
        *handlers = (ZkRoutineFn*)grown;
        *capacity = grown_capacity;
    }
    (*handlers)[(*count)++] = handler;
    return 0;
}

// Handlers registered outside any run and any module's entry: run at process exit.
static HandlerList process_handlers;
static bool process_handlers_hooked;

static void run_process_handlers(void)
{
    while (process_handlers.count > 0)
        process_handlers.handlers[--process_handlers.count]();
}

// The handlers of a list that lie in [from, to): run, last registered first, and taken out.
static void handlers_in_range_run(ZkRoutineFn* handlers, int* count, uintptr_t from, uintptr_t to)
{
    for (int i = *count - 1; i >= 0; i--) {
        if (i >= *count)
            continue;  // a handler that ran took others away
        ZkRoutineFn h = handlers[i];
        if ((uintptr_t)(void*)h < from || (uintptr_t)(void*)h >= to)
            continue;
        memmove(handlers + i, handlers + i + 1, (size_t)(*count - i - 1) * sizeof *handlers);
        (*count)--;
        h();
    }
}

void module_run_handlers(ModuleHeader* module)
{
    HandlerList* l = module ? (HandlerList*)module->handlers : NULL;
    if (!l)
        return;
    while (l->count > 0)
        l->handlers[--l->count]();
    free(l->handlers);
    free(l);
    module->handlers = NULL;
}

void module_block_free(void* block)
{
    if (!block)
        return;
    // Handlers that code in the block registered when it was called from elsewhere (a static
    // local object built by one of a library's functions) run now: the code is about to go.
    uintptr_t from = (uintptr_t)block;
    uintptr_t to = from + *(size_t*)((char*)block - ZK_EXEC_HEADER);
    for (FiberRun* run = current_run; run; run = run->outer)
        handlers_in_range_run(run->handlers, &run->handler_count, from, to);
    handlers_in_range_run(process_handlers.handlers, &process_handlers.count, from, to);
    ZK_execFree(block);
}

int run_atexit(ZkRoutineFn handler)
{
    if (entering_module) {
        HandlerList* l = (HandlerList*)entering_module->handlers;
        if (!l && !(l = (HandlerList*)calloc(1, sizeof *l)))
            return -1;
        entering_module->handlers = l;
        return handler_add(&l->handlers, &l->count, &l->capacity, handler);
    }
    FiberRun* run = current_run;
    if (!run) {
        if (!process_handlers_hooked) {
            if (atexit(run_process_handlers) != 0)
                return -1;
            process_handlers_hooked = true;
        }
        return handler_add(&process_handlers.handlers, &process_handlers.count, &process_handlers.capacity, handler);
    }
    return handler_add(&run->handlers, &run->handler_count, &run->handler_capacity, handler);
}

// The atexit, _onexit and exit rows of compiled programs.
extern "C" int zk_run_atexit(ZkRoutineFn handler)
{
    return handler ? run_atexit(handler) : -1;
}

extern "C" ZkRoutineFn zk_run_onexit(ZkRoutineFn handler)
{
    return handler && run_atexit(handler) == 0 ? handler : NULL;
}

// exit() of a compiled program: the handlers and exit routines of every
// plain run, innermost first, while their images are still there.
extern "C" void zk_run_exit(int code)
{
    for (FiberRun* run = current_run; run; run = run->outer) {
        while (run->handler_count > 0)
            run->handlers[--run->handler_count]();
        ZkRoutineFn exit_routine = run->exit_routine;
        run->exit_routine = NULL;
        if (exit_routine)
            exit_routine();
    }
    exit(code);
}

// The entry, then the program's exit handlers in reverse order of
// registration and its exit routine, all while its image is still there.
static void run_entry_and_exit(FiberRun* run)
{
    run->outer = current_run;
    current_run = run;
    // A plain run started from a module's entry registers with the run, not the module.
    ModuleHeader* entering = module_entry_begin(NULL);
    run->status = (int)call_entry(run->entry, run->a[0], run->a[1], run->a[2], run->a[3]);
    while (run->handler_count > 0)
        run->handlers[--run->handler_count]();
    if (run->exit_routine)
        run->exit_routine();
    module_entry_end(entering);
    current_run = run->outer;
    free(run->handlers);
    run->handlers = NULL;
}

static void WINAPI run_fiber_main(void* param)
{
    FiberRun* run = (FiberRun*)param;
    run_entry_and_exit(run);
    SwitchToFiber(run->caller);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
__attribute__((noinline)) static void* current_fiber(void)
{
    return GetCurrentFiber();
}
#pragma GCC diagnostic pop

static bool thread_is_fiber(void)
{
    typedef BOOL(WINAPI * IsFiberFn)(void);
    static IsFiberFn is_fiber = (IsFiberFn)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsThreadAFiber");
    return is_fiber && is_fiber();
}

// The entry and the exit routine run on a fiber whose stack the system
// made and knows (guard page, exception dispatch); when no fiber can be had
// they run on the caller's stack.
static void run_on_own_stack(FiberRun* run, int stack_size)
{
    size_t reserve = stack_size > 0 ? (size_t)stack_size : (size_t)ZK_IMAGE_DEFAULT_STACK;
    bool converted = false;
    if (thread_is_fiber()) {
        run->caller = current_fiber();
    } else {
        run->caller = ConvertThreadToFiber(NULL);
        if (!run->caller && GetLastError() == ERROR_ALREADY_FIBER)
            run->caller = current_fiber();
        else
            converted = run->caller != NULL;
    }
    void* fiber = run->caller ? CreateFiberEx(0, reserve, FIBER_FLAG_FLOAT_SWITCH, run_fiber_main, run) : NULL;
    if (!fiber) {
        if (converted)
            ConvertFiberToThread();
        run_entry_and_exit(run);
        return;
    }
    SwitchToFiber(fiber);
    DeleteFiber(fiber);
    if (converted)
        ConvertFiberToThread();
}

static LibraryHandle* make_library_handle(const ImageHeader* h, const char* body, const RunResult* record)
{
    LibraryHandle* handle = (LibraryHandle*)calloc(1, sizeof *handle);
    if (!handle)
        return NULL;
    image_header_init(&handle->head);
    if (h->exports_length > 0) {
        handle->export_table = (char*)malloc(h->exports_length);
        if (!handle->export_table) {
            free(handle);
            return NULL;
        }
        memcpy(handle->export_table, body + h->exports_offset, h->exports_length);
    }
    handle->export_table_length = h->exports_length;
    handle->module_memory = record->module_memory;
    handle->code_base = record->code_base;
    return handle;
}

static void release_run(RunResult* record)
{
    module_list_unload((ModuleEntry*)record->dependency_list, record->module_count);
    record->dependency_list = NULL;
    record->module_count = 0;
    if (record->module_memory)
        module_block_free(record->module_memory);
    record->module_memory = NULL;
    record->code_base = NULL;
}

// The VM member of the web engine runs vm code: (code offset, record, 0, 0).
// The virtual machine's answer: below 0 when it refused the code (and said why).
static intptr_t web_vm_call(void* engine, int offset, RunResult* record)
{
    void** vm = (void**)((void**)engine)[ZK_WEB_MEMBER_VM];
    if (!vm)
        return -1;
    typedef intptr_t (*VmRun)(void*, intptr_t, RunResult*, intptr_t, intptr_t);
    return ((VmRun)(*(void***)vm)[0])(vm, offset, record, 0, 0);
}

int image_run(const ImageHeader* header, int length, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
              void* wide_block, RunResult* result_arg, RunResult* record, LibraryHandle** handle)
{
    // The wide block belongs to ZK_functionRun, which frees it once.
    (void)wide_block;
    if (handle)
        *handle = NULL;
    const char* stored = (const char*)header + header->body_offset;
    const char* body = stored;
    int body_length = header->body_length;
    char* unpacked = NULL;
    if (header->body_compressed) {
        body_length = ZK_uncompress(&unpacked, stored, header->body_length);
        if (body_length <= 0 || !unpacked) {
            free(unpacked);
            image_report_damage(__LINE__, "compressed body");
            return ZK_RUN_FAILED;
        }
        body = unpacked;
    }
    bool vm = header->cpu_code == ZK_CPU_VM;
    const char* what = NULL;
    if (!vm && (header->cpu_code != ZK_BUILD_CPU || header->pointer_width != ZK_BUILD_POINTER_WIDTH))
        what = "not code of this processor";
    if (!what)
        what = image_body_check(header, body, body_length);
    if (!what && !vm && ((const PieceEntry*)body)[0].length == 0)
        what = "no code";
    const char* first_ref = NULL;
    if (!what)
        what = image_module_refs(header, stored, (int64_t)length - ZK_IMAGE_HEADER_SIZE, &first_ref);
    if (what) {
        free(unpacked);
        image_report_damage(__LINE__, what);
        return ZK_RUN_FAILED;
    }
    const PieceEntry* pieces = (const PieceEntry*)body;
    int r = ZK_run_set_code_ptr(NULL, pieces[0].length, header->memory_size, body, header->piece_count,
                                body + header->code_offset, (const int32_t*)(body + header->reloc_offset),
                                header->reloc_count, (const int32_t*)(body + header->fixup_offset),
                                header->fixup_count, body + header->constants_offset, -1, first_ref,
                                header->module_count, body + header->imports_offset, header->imports_length, stored,
                                record);
    if (handle && r > 0)
        *handle = make_library_handle(header, body, record);
    free(unpacked);
    if (r <= 0) {
        release_run(record);
        printf("gloabe_size = %d   run error   \n", r);
        fflush(stdout);
        // The program never ran: its launcher ends with a failure.
        if (result_arg != record)
            last_exit_status = ZK_EXIT_NOT_STARTED;
        return r == 0 ? ZK_RUN_FAILED : ZK_RUN_OK;
    }
    if (vm) {
        void* engine = ZK_web();
        if (!engine) {
            release_run(record);
            return ZK_RUN_FAILED;
        }
        if (web_vm_call(engine, 0, record) < 0) {
            release_run(record);
            if (result_arg != record)
                last_exit_status = ZK_EXIT_NOT_STARTED;
            return ZK_RUN_FAILED;
        }
        if (result_arg == record)
            return ZK_RUN_OK;
        if (header->exit_offset)
            web_vm_call(engine, header->exit_offset, record);
        release_run(record);
        return ZK_RUN_OK;
    }
    ZkEntryFn entry = (ZkEntryFn)record->code_base;
    if (result_arg == record) {
        ModuleHeader* previous = module_entry_begin((ModuleHeader*)record->module_memory);
        intptr_t value = call_entry(entry, a1, a2, a3, a4);
        module_entry_end(previous);
        ModuleHeader* m = (ModuleHeader*)record->module_memory;
        m->exit_offset = header->exit_offset;
        m->cleanup = header->entry_result ? (void*)value : NULL;
        m->dependency_list = record->dependency_list;
        m->module_count = record->module_count;
        return ZK_RUN_OK;
    }
    FiberRun run;
    run.entry = entry;
    run.a[0] = a1;
    run.a[1] = a2;
    run.a[2] = a3;
    run.a[3] = a4;
    run.exit_routine = header->exit_offset ? (ZkRoutineFn)((char*)record->code_base + header->exit_offset) : NULL;
    run.caller = NULL;
    run.handlers = NULL;
    run.handler_count = run.handler_capacity = 0;
    run.outer = NULL;
    run.status = 0;
    run_on_own_stack(&run, header->stack_size);
    last_exit_status = run.status;
    release_run(record);
    return ZK_RUN_OK;
}
