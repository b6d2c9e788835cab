#include <cstdio>

int main(int, char**)
{
    std::puts("The game is not built yet: only its foundation stands. Run scripts/test for the tests.");
    return 0;
}
