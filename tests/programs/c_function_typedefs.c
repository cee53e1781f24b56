// A function-pointer typedef over a structure that is defined after it, as Lua's
// headers write it: tables of such functions, arguments, results and compares.
#include <stdio.h>
typedef struct lua_State lua_State;
typedef int (*lua_CFunction)(lua_State *L);
typedef struct luaL_Reg { const char *name; lua_CFunction func; } luaL_Reg;
struct lua_State { int top; lua_CFunction pending; };
static void push(lua_State *L, lua_CFunction f) { L->pending = f; }
static int b_print(lua_State *L) { return L->top + 1; }
static int b_type(lua_State *L) { return L->top + 2; }
static const luaL_Reg funcs[] = { {"print", b_print}, {"type", b_type}, {NULL, NULL} };
static lua_CFunction pick(int i) { return i ? b_print : b_type; }
int main(void)
{
    lua_State s = {5, 0};
    push(&s, b_type);
    int t = 0;
    for (const luaL_Reg *r = funcs; r->name; r++)
        t += r->func(&s);
    lua_CFunction g = pick(1);
    printf("%d %d %d %d\n", t, s.pending(&s), g(&s), pick(0) == b_type);
    return 0;
}
