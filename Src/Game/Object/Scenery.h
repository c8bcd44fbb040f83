// The scenery of the play field. Each class names its model, fixes its hit
// radius and places itself; nothing about it changes afterwards. Houses,
// fences and trees are obstacles; the background trees, the ground and the
// sky are never tested.
#pragma once

#include "Object/ObjectBase.h"

class BlueHome final : public ObjectBase
{
public:
    BlueHome(float x, float y, float z);
};

class OrangeHome final : public ObjectBase
{
public:
    OrangeHome(float x, float y, float z);
};

class RedHome final : public ObjectBase
{
public:
    RedHome(float x, float y, float z);
};

class Fence final : public ObjectBase
{
public:
    Fence(float x, float y, float z);
};

class SideFence final : public ObjectBase
{
public:
    SideFence(float x, float y, float z);
};

class Tree final : public ObjectBase
{
public:
    Tree(float x, float y, float z);
};

class BackTree final : public ObjectBase
{
public:
    BackTree(float x, float y, float z);
};

class SideBackTree final : public ObjectBase
{
public:
    SideBackTree(float x, float y, float z);
};

// The field, scaled about the origin.
class Ground final : public ObjectBase
{
public:
    Ground();
};

// The sky dome, scaled about the origin; drawn unlit by the play scene.
class Sky final : public ObjectBase
{
public:
    Sky();
};
