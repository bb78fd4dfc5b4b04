#include <cstdio>

// The program's entry. The game itself arrives with its subsystems; until
// then this says what the build holds.
int main()
{
    std::puts("Varnhold: the engine core is built; the game itself is not there yet.");
    return 0;
}
