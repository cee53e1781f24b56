struct P { virtual ~P() {} };
struct W : P {};
int main()
{
    W w;
    P* p = static_cast<W*>(&w/* open
