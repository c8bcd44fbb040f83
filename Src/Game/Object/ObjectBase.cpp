/*
 * Writes world into the standard shader's object transform, then draws the model plainly with that
 * shader.
 */
#include "Object/ObjectBase.h"

#include "Shader/LxShaderManager.h"

void ObjectBase::Draw()
{
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.objectTransform = world;
    shader.DrawModelPlain(model);
}
