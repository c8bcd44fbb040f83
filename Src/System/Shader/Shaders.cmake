# Shader build step. Included by Src/CMakeLists.txt once halcyra_game exists.
#
#   lx_add_shader(<target> <file.hlsl> <vs_5_0|ps_5_0> <symbol>
#                 [HEADER <name.h>] [INCLUDE_DIRS <dir>...] [DEFINES <NAME[=VALUE]>...])
#
# Compiles one HLSL program (entry point `main`) at build time with
# Tools/ShaderCompiler (glslang's HLSL front end → SPIR-V → SPIRV-Cross →
# GLSL 4.50 for a separable program, plus reflection) and writes the header
# ${CMAKE_BINARY_DIR}/generated/shaders/<target>/<name.h> (default <symbol>.h)
# holding
#
#   const unsigned char <symbol>[N] = { ... };
#
# That directory is added to <target>'s include path and <target> depends on
# the header, so the code writes
#
#   #include "<symbol>.h"
#   device->CreateVertexShader(<symbol>, sizeof(<symbol>), nullptr, &vs);
#   device->CreateInputLayout(elements, count, <symbol>, sizeof(<symbol>), &layout);
#
# The array is the only form CreateVertexShader, CreatePixelShader and
# CreateInputLayout accept. Rules for the HLSL: registers b0..b13, t0..t127,
# s0..s15 per stage (VS and PS slots are independent, as on Direct3D); vertex
# inputs carry semantics (matched by name and index when the input layout is
# made); every cbuffer must come out with the offsets HLSL packing gives (the
# tool checks each member and fails otherwise). Includes are searched beside the
# including file and in INCLUDE_DIRS and are tracked as dependencies. A shader
# that does not compile fails the build with the compiler's message.
#
# Test folders: every Tests/<dir>/*_VS.hlsl and *_PS.hlsl is compiled for that
# folder's test executable, with the symbol g_<file name>, e.g.
# Tests/Platform/D3D11/Triangle_VS.hlsl → #include "g_Triangle_VS.h", g_Triangle_VS.

find_program(LX_GLSLANG glslangValidator REQUIRED)
find_program(LX_SPIRV_CROSS spirv-cross REQUIRED)

function(lx_add_shader target hlsl stage symbol)
  cmake_parse_arguments(ARG "" "HEADER" "INCLUDE_DIRS;DEFINES" ${ARGN})
  if(NOT stage MATCHES "^(vs_5_0|ps_5_0)$")
    message(FATAL_ERROR "lx_add_shader: stage must be vs_5_0 or ps_5_0, not ${stage}")
  endif()
  get_filename_component(hlsl ${hlsl} ABSOLUTE)
  if(NOT ARG_HEADER)
    set(ARG_HEADER ${symbol}.h)
  endif()
  set(dir ${CMAKE_BINARY_DIR}/generated/shaders/${target})
  set(out ${dir}/${ARG_HEADER})
  set(includes "")
  foreach(inc ${ARG_INCLUDE_DIRS})
    get_filename_component(inc ${inc} ABSOLUTE)
    list(APPEND includes --include ${inc})
  endforeach()
  foreach(def ${ARG_DEFINES})
    list(APPEND includes --define ${def})
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND lx_shaderc --glslang ${LX_GLSLANG} --spirv-cross ${LX_SPIRV_CROSS}
            --stage ${stage} --input ${hlsl} --output ${out} --symbol ${symbol}
            ${includes} --depfile ${out}.d
    DEPENDS ${hlsl} lx_shaderc
    DEPFILE ${out}.d
    COMMENT "Compiling shader ${ARG_HEADER} (${stage})"
    VERBATIM)
  add_custom_target(${target}_shader_${symbol} DEPENDS ${out})
  add_dependencies(${target} ${target}_shader_${symbol})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${dir})
  else()
    target_include_directories(${target} PUBLIC ${dir})
  endif()
endfunction()

# The test executables are defined after this file is read; their shaders are
# added once the whole tree is configured.
function(_lx_add_test_shaders)
  file(GLOB_RECURSE hlsl_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Tests/*.hlsl)
  set(done "")
  foreach(file ${hlsl_files})
    get_filename_component(dir ${file} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/Tests ${dir})
    string(REPLACE "/" "_" test_target "test_${rel}")
    if(NOT TARGET ${test_target})
      continue()
    endif()
    get_filename_component(base ${file} NAME_WE)
    if(base MATCHES "_VS$")
      lx_add_shader(${test_target} ${file} vs_5_0 g_${base} HEADER g_${base}.h)
    elseif(base MATCHES "_PS$")
      lx_add_shader(${test_target} ${file} ps_5_0 g_${base} HEADER g_${base}.h)
    else()
      continue()
    endif()
    if(NOT test_target IN_LIST done)
      # Tests of the build step itself run the tool directly.
      halcyra_path_definitions(${test_target}
        LX_SHADERC $<TARGET_FILE:lx_shaderc> LX_GLSLANG ${LX_GLSLANG} LX_SPIRV_CROSS ${LX_SPIRV_CROSS})
      list(APPEND done ${test_target})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _lx_add_test_shaders)

# The game's own programs.
include(${CMAKE_CURRENT_LIST_DIR}/GameShaders.cmake)
