// Win32 functions, structures and constants; included by <windows.h>.
#pragma once
