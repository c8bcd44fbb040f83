// Timer functions; declared by <windows.h>.
#pragma once
#include <windows.h>
