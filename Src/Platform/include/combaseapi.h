// COM start-up; declared by <windows.h>.
#pragma once
#include <windows.h>
