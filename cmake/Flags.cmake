# Flags for our own code. Third-party headers are included as SYSTEM so their
# warnings stay theirs.
set(HALCYRA_WARNINGS -Wall -Wextra)

# Float step sequences must match their single-precision definition.
set(HALCYRA_CXX_FLAGS -ffp-contract=off)

# The program's narrow texts are CP932 at run time (Shift-JIS, its Japanese
# code page); the platform converts them to UTF-8 where they leave the program.
set(HALCYRA_CHARSET_FLAGS -fexec-charset=CP932)

if(HALCYRA_FUZZ)
  # Coverage for libFuzzer everywhere; the fuzz targets add the driver. Any
  # undefined behaviour stops the run, as memory errors do.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(HALCYRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # A Debug build under the sanitizers is optimised lightly: the play tests
  # run up to twice and the data generator three times as fast, and the
  # reports keep their lines and frames. The test executables' own code stays
  # at -O0 (Tests/CMakeLists.txt).
  add_compile_options($<$<CONFIG:Debug>:-O1>)
  add_link_options(-fsanitize=address,undefined)
endif()

# halcyra_target_flags(<target> [CHARSET])
function(halcyra_target_flags target)
  target_compile_options(${target} PRIVATE ${HALCYRA_WARNINGS} ${HALCYRA_CXX_FLAGS})
  # clang knows only UTF-8 as execution charset; its builds (fuzzing) keep UTF-8 texts.
  if("CHARSET" IN_LIST ARGN AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${HALCYRA_CHARSET_FLAGS}>)
    # __FILE__ (in every assertion) names a source from the tree's root: the
    # folder the tree was cloned into may hold letters CP932 cannot spell.
    target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX>:-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=>
      $<$<COMPILE_LANGUAGE:CXX>:-fmacro-prefix-map=${CMAKE_BINARY_DIR}/=>)
  endif()
endfunction()

# halcyra_path_definitions(<target> <NAME> <path> [<NAME> <path>...]): each NAME
# is a const char* holding its path byte for byte, a UTF-8 raw literal, so that
# neither the execution charset nor a space, quote or backslash in the path
# changes it.
function(halcyra_path_definitions target)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name path)
    target_compile_definitions(${target} PRIVATE
      "${name}=(reinterpret_cast<const char*>(u8R\"lxpath(${path})lxpath\"))")
  endwhile()
endfunction()
