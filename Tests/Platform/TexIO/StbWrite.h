// stb's image writer, private to each test file that includes it.
#pragma once
#pragma GCC system_header

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
