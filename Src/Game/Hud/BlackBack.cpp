/*
 * Only loads the black texture; the empty Draw leaves every showing of it to its owner.
 */
#include "Hud/BlackBack.h"

#include "TextureCache.h"

BlackBack::BlackBack()
{
    texture = TextureCache::GetInstance().GetTexture("Data/Texture/BlackBack.png");
}

void BlackBack::Draw() {}
