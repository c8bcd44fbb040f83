// tinygltf with the one configuration every translation unit must share:
// images decode through the platform's stb_image, glTF is never written.
#pragma once

#include <stb/stb_image.h>

#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>
