// Machine code of the test images, for each build.
#ifndef ZK_TESTS_IMAGE_CODE_H
#define ZK_TESTS_IMAGE_CODE_H

#include "image_writer.h"
#include "run_environment.h"

inline void put_addr(Bytes& b, const void* p)
{
    put_ptr(b, (uint64_t)(uintptr_t)p);
}

enum { TEST_ROW_CPU_NAME = 20 };

// Entry: *(int*)a1 = value; returns value.
inline Bytes code_store_to_a1(int32_t value)
{
#if defined(_WIN64)
    Bytes c = {0xC7, 0x01};            // mov dword [rcx], imm32
    put32(c, value);
    c.push_back(0xB8);                 // mov eax, imm32
    put32(c, value);
#else
    Bytes c = {0x8B, 0x44, 0x24, 0x04, 0xC7, 0x00};   // mov eax, [esp+4]; mov dword [eax], imm32
    put32(c, value);
    c.push_back(0xB8);
    put32(c, value);
#endif
    c.push_back(0xC3);
    return c;
}

// A routine that stores value at a fixed address: *(int*)where = value.
inline Bytes code_store_absolute(const void* where, int32_t value)
{
#if defined(_WIN64)
    Bytes c = {0x48, 0xB8};            // mov rax, imm64
    put_addr(c, where);
    c.push_back(0xC7);                 // mov dword [rax], imm32
    c.push_back(0x00);
#else
    Bytes c = {0xC7, 0x05};            // mov dword [addr], imm32
    put_addr(c, where);
#endif
    put32(c, value);
    c.push_back(0xC3);
    return c;
}

// Entry: *(const char**)a1 = ZK_cpuName(a2), the call through a fixup.
// The fixup entry is returned through *fixup.
inline Bytes code_call_inner(int32_t* fixup, bool absolute_field)
{
    int32_t id = ZK_INNER_ID_BASE + TEST_ROW_CPU_NAME;
#if defined(_WIN64)
    (void)absolute_field;
    Bytes c = {0x53, 0x48, 0x89, 0xCB, 0x48, 0x89, 0xD1, 0x48, 0x83, 0xEC, 0x20, 0x48, 0xB8};
    *fixup = (int32_t)c.size();
    put32(c, id);
    put32(c, 0);
    Bytes tail = {0xFF, 0xD0, 0x48, 0x83, 0xC4, 0x20, 0x48, 0x89, 0x03, 0x5B, 0xC3};
#else
    Bytes c = {0xFF, 0x74, 0x24, 0x08};                // push dword [esp+8]
    c.push_back(absolute_field ? 0xB8 : 0xE8);         // mov eax, imm32 / call rel32
    *fixup = (int32_t)c.size() | (absolute_field ? ZK_FIXUP_ABSOLUTE : 0);
    put32(c, id);
    Bytes tail;
    if (absolute_field)
        tail = {0xFF, 0xD0};                           // call eax
    Bytes rest = {0x83, 0xC4, 0x04, 0x8B, 0x4C, 0x24, 0x04, 0x89, 0x01, 0xC3};
    tail.insert(tail.end(), rest.begin(), rest.end());
#endif
    c.insert(c.end(), tail.begin(), tail.end());
    return c;
}

// Entry: *(int*)a1 = the int at a code offset, whose address is a
// relocated slot in the code; the slot's position goes to *reloc.
inline Bytes code_read_data(int32_t data_offset, int32_t* reloc)
{
#if defined(_WIN64)
    Bytes c = {0x48, 0xB8};            // mov rax, imm64 (relocated)
    *reloc = (int32_t)c.size();
    put_ptr(c, (uint64_t)data_offset);
    Bytes tail = {0x8B, 0x00, 0x89, 0x01, 0xC3};   // mov eax, [rax]; mov [rcx], eax
#else
    Bytes c = {0xA1};                  // mov eax, [moffs32] (relocated)
    *reloc = (int32_t)c.size();
    put32(c, data_offset);
    Bytes tail = {0x8B, 0x4C, 0x24, 0x04, 0x89, 0x01, 0xC3};
#endif
    c.insert(c.end(), tail.begin(), tail.end());
    return c;
}

// Entry: a1 points at two pointer-sized words: the stack base that the
// thread block names, and the stack pointer at entry.
inline Bytes code_report_stack(void)
{
#if defined(_WIN64)
    return {0x65, 0x48, 0x8B, 0x04, 0x25, 0x08, 0x00, 0x00, 0x00,   // mov rax, gs:[8]
            0x48, 0x89, 0x01, 0x48, 0x89, 0x61, 0x08, 0xC3};        // mov [rcx], rax; mov [rcx+8], rsp
#else
    return {0x8B, 0x4C, 0x24, 0x04, 0x64, 0xA1, 0x04, 0x00, 0x00, 0x00,   // mov ecx, [esp+4]; mov eax, fs:[4]
            0x89, 0x01, 0x89, 0x61, 0x04, 0xC3};                           // mov [ecx], eax; mov [ecx+4], esp
#endif
}

// Entry of a wmain program: *(int*)where = the first unit of argv[1] as 16 bits.
inline Bytes code_first_unit_of_argv1(const void* where)
{
#if defined(_WIN64)
    Bytes c = {0x48, 0x8B, 0x42, 0x08, 0x0F, 0xB7, 0x00, 0x48, 0xB9};   // mov rax,[rdx+8]; movzx eax,word[rax]; mov rcx, imm64
    put_addr(c, where);
    Bytes tail = {0x89, 0x01, 0xC3};
#else
    Bytes c = {0x8B, 0x44, 0x24, 0x08, 0x8B, 0x40, 0x04, 0x0F, 0xB7, 0x00, 0xA3};   // ...; mov [addr], eax
    put_addr(c, where);
    Bytes tail = {0xC3};
#endif
    c.insert(c.end(), tail.begin(), tail.end());
    return c;
}

// Entry that returns code base + offset (a relocated slot); the slot's position goes to *reloc.
inline Bytes code_return_code_address(int32_t offset, int32_t* reloc)
{
#if defined(_WIN64)
    Bytes c = {0x48, 0xB8};
    *reloc = (int32_t)c.size();
    put_ptr(c, (uint64_t)offset);
#else
    Bytes c = {0xB8};
    *reloc = (int32_t)c.size();
    put32(c, offset);
#endif
    c.push_back(0xC3);
    return c;
}

// Entry: calls a C function of the test at a fixed address with a1.
inline Bytes code_call_absolute(const void* fn)
{
#if defined(_WIN64)
    Bytes c = {0x48, 0x83, 0xEC, 0x28, 0x48, 0xB8};   // sub rsp, 40; mov rax, imm64
    put_addr(c, fn);
    Bytes tail = {0xFF, 0xD0, 0x48, 0x83, 0xC4, 0x28, 0xC3};   // call rax; add rsp, 40
#else
    Bytes c = {0xFF, 0x74, 0x24, 0x04, 0xB8};         // push dword [esp+4]; mov eax, imm32
    put_addr(c, fn);
    Bytes tail = {0xFF, 0xD0, 0x83, 0xC4, 0x04, 0xC3};         // call eax; add esp, 4
#endif
    c.insert(c.end(), tail.begin(), tail.end());
    return c;
}

// Entry: *(int*)a1 = the result of an imported function called with 21;
// the call's field goes to *fixup and names the ImportRecord at import_offset.
inline Bytes code_call_import(int32_t import_offset, int32_t* fixup)
{
#if defined(_WIN64)
    Bytes c = {0x53, 0x48, 0x89, 0xCB, 0xB9, 0x15, 0x00, 0x00, 0x00, 0x48, 0x83, 0xEC, 0x20, 0xE8};
    *fixup = (int32_t)c.size();
    put32(c, (int32_t)(ZK_FIXUP_IMPORT | import_offset));
    Bytes tail = {0x48, 0x83, 0xC4, 0x20, 0x89, 0x03, 0x5B, 0xC3};
#else
    Bytes c = {0x6A, 0x15, 0xE8};
    *fixup = (int32_t)c.size();
    put32(c, (int32_t)(ZK_FIXUP_IMPORT | import_offset));
    Bytes tail = {0x83, 0xC4, 0x04, 0x8B, 0x4C, 0x24, 0x04, 0x89, 0x01, 0xC3};
#endif
    c.insert(c.end(), tail.begin(), tail.end());
    return c;
}

// A function that returns twice its int argument.
inline Bytes code_twice(void)
{
#if defined(_WIN64)
    return {0x8D, 0x04, 0x09, 0xC3};                     // lea eax, [rcx+rcx]
#else
    return {0x8B, 0x44, 0x24, 0x04, 0x01, 0xC0, 0xC3};   // mov eax, [esp+4]; add eax, eax
#endif
}

// A routine that raises *counter and stores the new value at *slot.
inline Bytes code_count_into(const void* counter, const void* slot)
{
#if defined(_WIN64)
    Bytes c = {0x48, 0xB9};
    put_addr(c, counter);
    Bytes mid = {0x8B, 0x01, 0xFF, 0xC0, 0x89, 0x01, 0x48, 0xB9};   // mov eax,[rcx]; inc eax; mov [rcx],eax
    c.insert(c.end(), mid.begin(), mid.end());
    put_addr(c, slot);
    Bytes tail = {0x89, 0x01, 0xC3};
#else
    Bytes c = {0xA1};
    put_addr(c, counter);
    c.push_back(0x40);                                             // inc eax
    c.push_back(0xA3);
    put_addr(c, counter);
    c.push_back(0xA3);
    put_addr(c, slot);
    Bytes tail = {0xC3};
#endif
    c.insert(c.end(), tail.begin(), tail.end());
    return c;
}

inline void pad_to(Bytes& code, size_t n, uint8_t fill = 0xCC)
{
    if (code.size() < n)
        code.resize(n, fill);
}

#endif
