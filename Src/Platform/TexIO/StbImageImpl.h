// stb_image, included as a system header so its own warnings stay its own.
#pragma once
#pragma GCC system_header

#include <stb/stb_image.h>
