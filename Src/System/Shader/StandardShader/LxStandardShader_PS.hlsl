#include "../inc_LxCommon.hlsli"
#include "inc_LxStandardShader.hlsli"

// Built three times: as it stands; with LX_NO_POINT_LIGHTS_NO_FOG for draws
// whose light block has no point light and whose camera block has fog off,
// where the loop and the fog would only cost time (a software rasteriser
// runs the code of a branch not taken, and a loop's body once even when it
// ends at once); with LX_NO_MAPS as well, for materials with neither an
// emissive nor a metallic-roughness texture, whose empty slots sample as zero;
// and with LX_UNLIT, for the draws with lighting off.

Texture2D    g_baseTex     : register(t0);
Texture2D    g_emissiveTex : register(t1);
Texture2D    g_mrTex       : register(t2);   // glTF layout: roughness in green, metallic in blue
SamplerState g_ss          : register(s0);

static const float PI = 3.1415926535;

// Normalised Blinn-Phong; lightDir is the direction the light travels.
float BlinnPhong(float3 lightDir, float3 vCam, float3 normal, float specPower)
{
    float3 H = normalize(-lightDir + vCam);
    float NdotH = saturate(dot(normal, H));
    float spec = pow(NdotH, specPower);
    return spec * (specPower + 2) / (2 * PI);
}

float4 main(VSOutput In) : SV_Target0
{
    float3 vCam = g_CamPos - In.wPos;
    float camDist = length(vCam);
    vCam = normalize(vCam);

    float3 N = normalize(In.wN);

#ifdef LX_NO_MAPS
    const float4 mr = float4(0, 0, 0, 0);
#else
    float4 mr = g_mrTex.Sample(g_ss, In.UV);
#endif
    float metallic = mr.b * g_Material.Metallic;
    float roughness = mr.g * g_Material.Roughness;

    float4 baseColor = g_baseTex.Sample(g_ss, In.UV) * g_Material.BaseColor * In.Color;

    if (baseColor.a <= g_AlphaTestThreshold)
        discard;

    float alpha = g_Material.BaseColor.a;
    float3 color = float3(0, 0, 0);

#ifndef LX_UNLIT
    if (g_LightEnable != 0)
    {
        float3 baseDiffuse = lerp(baseColor.rgb, float3(0, 0, 0), metallic);
        float3 baseSpecular = lerp(float3(0.04, 0.04, 0.04), baseColor.rgb, metallic);

        float d = saturate(dot(-g_DL_Dir, N)) / PI;
        color += g_DL_Color * d * baseDiffuse * alpha;

        float smoothness = 1 - roughness;
        float specPower = pow(2, 13 * smoothness);

        float s = BlinnPhong(g_DL_Dir, vCam, N, specPower);
        color += g_DL_Color * s * baseSpecular * alpha;

#ifndef LX_NO_POINT_LIGHTS_NO_FOG
        // The count comes from the CPU; never read past the array.
        for (int i = 0; i < g_PL_Num && i < 100; i++)
        {
            float3 L = g_PL[i].pos - In.wPos;
            float len = length(L);
            if (len < g_PL[i].radius)
            {
                L = normalize(L);
                float lightAttenuation = saturate(1 - len / g_PL[i].radius);
                float pd = saturate(dot(N, L)) / PI * lightAttenuation;
                color += g_PL[i].color * pd * baseDiffuse * alpha;
                float ps = BlinnPhong(-L, vCam, N, specPower) * lightAttenuation;
                color += g_PL[i].color * ps * baseSpecular * alpha;
            }
        }

#endif
        color += g_AmbientLight * baseColor.rgb * alpha;
#ifndef LX_NO_MAPS
        color += g_emissiveTex.Sample(g_ss, In.UV).rgb * g_Material.Emissive * alpha;
#endif
    }
    else
#endif
    {
        color = baseColor.rgb * alpha;
    }

#ifndef LX_NO_POINT_LIGHTS_NO_FOG
    if (g_DistanceFogEnable != 0)
    {
        float f = saturate(1 / exp(camDist * g_DistanceFogDensity));
        color = lerp(g_DistanceFogColor, color, f);
    }
#endif

    return float4(color, baseColor.a);
}
