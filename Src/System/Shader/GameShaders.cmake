# The game's six shader programs, embedded in halcyra_game as byte arrays:
# #include "g_<name>.h" gives g_<name>.
foreach(_lx_program
    StandardShader/LxStandardShader_VS
    StandardShader/LxStandardShader_PS
    EffectShader/LxEffectShader_VS
    EffectShader/LxEffectShader_PS
    SpriteShader/LxSpriteShader_VS
    SpriteShader/LxSpriteShader_PS)
  get_filename_component(_lx_name ${_lx_program} NAME)
  if(_lx_name MATCHES "_VS$")
    set(_lx_stage vs_5_0)
  else()
    set(_lx_stage ps_5_0)
  endif()
  lx_add_shader(halcyra_game ${CMAKE_CURRENT_LIST_DIR}/${_lx_program}.hlsl ${_lx_stage} g_${_lx_name})
endforeach()

# The model pixel program as the play scene uses it: no point lights, no fog.
# Chosen at draw time only while the uploaded camera and light blocks say so.
lx_add_shader(halcyra_game ${CMAKE_CURRENT_LIST_DIR}/StandardShader/LxStandardShader_PS.hlsl ps_5_0
              g_LxStandardShader_PS_Plain DEFINES LX_NO_POINT_LIGHTS_NO_FOG)
lx_add_shader(halcyra_game ${CMAKE_CURRENT_LIST_DIR}/StandardShader/LxStandardShader_PS.hlsl ps_5_0
              g_LxStandardShader_PS_PlainNoMaps DEFINES LX_NO_POINT_LIGHTS_NO_FOG LX_NO_MAPS)
lx_add_shader(halcyra_game ${CMAKE_CURRENT_LIST_DIR}/StandardShader/LxStandardShader_PS.hlsl ps_5_0
              g_LxStandardShader_PS_PlainUnlit DEFINES LX_NO_POINT_LIGHTS_NO_FOG LX_UNLIT)
