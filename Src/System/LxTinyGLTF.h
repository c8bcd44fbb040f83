// tinygltf with the one configuration every translation unit must share:
// no stb inside it. Images are handed to a loader of ours (see
// LxLoadGLTFModel), and glTF is never written.
#pragma once

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>
