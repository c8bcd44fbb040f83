/*
 * Loads the white fade texture once; its Draw is left empty.
 */
#include "Hud/WhiteBack.h"

#include "TextureCache.h"

WhiteBack::WhiteBack()
{
    texture = TextureCache::GetInstance().GetTexture("Data/Texture/WhiteBack.png");
}

void WhiteBack::Draw() {}
