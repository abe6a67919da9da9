/*
 * Reports whether stderr is attached to a terminal, through the platform's own C call.
 */
#include "Terminal.h"

#if defined(_WIN32)
 #include <cstdio>
 #include <io.h>

bool Terminal::isErrorStreamATerminal() { return _isatty (_fileno (stderr)) != 0; }
#else
 #include <unistd.h>

bool Terminal::isErrorStreamATerminal() { return isatty (STDERR_FILENO) != 0; }
#endif
