/*
 * Points the shared standard shader's object transform at world, then draws the model plainly.
 */
#include "Chara/CharaBase.h"

#include "Shader/LxShaderManager.h"

void CharaBase::Draw()
{
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.objectTransform = world;
    shader.DrawModelPlain(model);
}
