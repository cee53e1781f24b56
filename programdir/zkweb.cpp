/* The HTML and JavaScript library source of this system: it has no
   JavaScript engine, so it fetches nothing, shows compile messages, accepts
   the notice of a test build, and answers every script, HTML, image and
   virtual-machine request with a failure and a message saying so. */
#include <stdio.h>
#include <string.h>

#define SLOT_COUNT 121
#define SLOT_FETCH 98
#define SLOT_RELEASE 99
#define SLOT_RUN_FILE 102
#define SLOT_TEST_NOTICE 114
#define SLOT_MESSAGES 117
#define SLOT_FORWARD_119 119
#define SLOT_FORWARD_120 120
#define MEMBER_SLOTS 4

typedef struct WebObject {
    void** slots;
    char cpu;
} WebObject;

typedef struct WebEngine {
    void** slots;
    WebObject* html;
    void* member2;
    void* member3;
    WebObject* image;
    void* member5;
    void* member6;
    WebObject* script;
    WebObject* vm;
    void* code_library;
} WebEngine;

static void* engine_slots[SLOT_COUNT];
static void* html_slots[MEMBER_SLOTS];
static void* image_slots[MEMBER_SLOTS];
static void* script_slots[MEMBER_SLOTS];
static void* vm_slots[MEMBER_SLOTS];
static WebObject html_object;
static WebObject image_object;
static WebObject script_object;
static WebObject vm_object;
static WebEngine engine;

static void say_none(const char* what)
{
    printf("zkweb.cpp: %s: this system has no JavaScript engine.\n", what);
}

static intptr_t nothing(void* self)
{
    return 0;
}

static intptr_t fetch_none(void* self, const char* url, char** data, void* time)
{
    if (data)
        *data = 0;
    return 0;
}

/* A name whose extension, in any case, is ext (with its '.'). */
static int has_extension(const char* name, const char* ext)
{
    const char* dot = name ? strrchr(name, '.') : 0;
    if (!dot)
        return 0;
    for (; *dot && *ext; dot++, ext++) {
        char c = *dot >= 'A' && *dot <= 'Z' ? (char)(*dot - 'A' + 'a') : *dot;
        if (c != *ext)
            return 0;
    }
    return *dot == 0 && *ext == 0;
}

/* Offered every name the module loader is asked to run that is not a C or
   C++ source (name, length, a1, a2; no object first): a script or page is
   refused with a word, anything else is left to the loader at once. */
static intptr_t run_file_refused(const char* name, intptr_t length, intptr_t a1, intptr_t a2)
{
    if (has_extension(name, ".js") || has_extension(name, ".htm") || has_extension(name, ".html"))
        say_none(name);
    return -1;
}

/* Told the whole message text of a compile after a nested compile's
   messages joined it: they have been printed already. */
static intptr_t show_messages(void* self, const char* text, intptr_t length)
{
    return 0;
}

static intptr_t html_refused(void* self, const char* name)
{
    say_none(name ? name : "HTML");
    return 0;
}

static intptr_t image_refused(void* self)
{
    say_none("image");
    return 0;
}

static intptr_t script_refused(void* self)
{
    say_none("script");
    return 0;
}

static intptr_t vm_refused(void* self)
{
    say_none("virtual machine code");
    return -1;
}

static void fill(void** slots, int count, void* fn)
{
    for (int i = 0; i < count; i++)
        slots[i] = fn;
}

int main(void** publish)
{
    fill(engine_slots, SLOT_COUNT, (void*)nothing);
    engine_slots[SLOT_FETCH] = (void*)fetch_none;
    engine_slots[SLOT_RELEASE] = (void*)nothing;
    engine_slots[SLOT_RUN_FILE] = (void*)run_file_refused;
    engine_slots[SLOT_TEST_NOTICE] = (void*)nothing;
    engine_slots[SLOT_MESSAGES] = (void*)show_messages;
    fill(html_slots, MEMBER_SLOTS, (void*)nothing);
    html_slots[0] = (void*)html_refused;
    fill(image_slots, MEMBER_SLOTS, (void*)image_refused);
    image_slots[1] = (void*)nothing;
    fill(script_slots, MEMBER_SLOTS, (void*)script_refused);
    fill(vm_slots, MEMBER_SLOTS, (void*)vm_refused);
    html_object.slots = html_slots;
    image_object.slots = image_slots;
    script_object.slots = script_slots;
    vm_object.slots = vm_slots;
    engine.slots = engine_slots;
    engine.html = &html_object;
    engine.image = &image_object;
    engine.script = &script_object;
    engine.vm = &vm_object;
    *publish = &engine;
    return 0;
}
