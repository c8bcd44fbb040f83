// Paths of this build as the file system names them. The build hands each over
// as a UTF-8 literal (halcyra_path_definitions): the tests' narrow literals are
// CP932, which would change or refuse the letters of a folder such as
// "ドキュメント" or "Téléchargements". Tests call these functions rather than
// name the macros: an assertion that names a macro spells out its expansion
// as one of those narrow literals.
#pragma once

#include <filesystem>
#include <string>

namespace lxtest {

// The root of the source tree the tests were built from (fixtures kept there).
inline std::filesystem::path SourceDir() { return HALCYRA_SOURCE_DIR; }

#ifdef HALCYRA_EXE
// The build's game, and the library that refuses it every change of folder
// (the end-to-end test folders).
inline std::string GameExe() { return HALCYRA_EXE; }
inline std::string ChdirRefusedLibrary() { return HALCYRA_CHDIR_REFUSED; }
#endif

} // namespace lxtest
