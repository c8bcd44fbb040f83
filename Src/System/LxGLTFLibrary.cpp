// tinygltf's implementation, compiled once.
#define TINYGLTF_IMPLEMENTATION
#include "LxTinyGLTF.h"
