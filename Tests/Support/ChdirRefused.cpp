// Preloaded into the game by an end-to-end test: every change of working
// folder is refused, as the system refuses one the process may not enter.
#include <cerrno>

extern "C" int chdir(const char*)
{
    errno = EACCES;
    return -1;
}
