/*
 * Keeps one lazily created pool that owns every model and billboard effect, each held as a heap
 * pointer in a per-type list that also has a current position. Add appends to the end of a list,
 * and Remove deletes an effect and erases its slot, so every later effect moves down one place.
 * The Spawn and SetModel calls reach only the effect at the list's current position, through
 * CurrentBillboard or CurrentModel, and do nothing when the type or that position is out of range.
 * UpdateAll and DrawAll visit the model lists before the billboard lists, each in insertion order,
 * and the destructor, reached only through DeleteInstance, deletes every effect still listed.
 */
#include "Effect/EffectPool.h"

// Null until the first GetInstance; DeleteInstance sets it back to null, so a later call builds a
// fresh, empty pool.
EffectPool* EffectPool::instance = nullptr;

namespace {

bool IsBillboardType(int32_t type)
{
    // Every public billboard method checks the type with this before it indexes billboardLists.
    return type >= 0 && type < BillboardTypeCount;
}

bool IsModelType(int32_t type)
{
    return type >= 0 && type < ModelEffectTypeCount;
}

template <class T>
bool InList(const EffectList<T>& list, int32_t index)
{
    // The sign test comes first, so a negative index is rejected before the cast to size_t would
    // turn -1 into a huge value.
    return index >= 0 && static_cast<size_t>(index) < list.effects.size();
}

// Destroys the effect and closes the gap; the reserved storage stays.
template <class T>
void RemoveAt(EffectList<T>& list, int32_t index)
{
    if (!InList(list, index))
        return;
    delete list.effects[index];
    // erase shifts every later pointer down, so the effect at position 3 becomes position 2; the
    // list's current is left as it was and may now name another effect or lie past the end.
    list.effects.erase(list.effects.begin() + index);
}

} // namespace

EffectPool* EffectPool::GetInstance()
{
    if (!instance)
        instance = new EffectPool();
    return instance;
}

void EffectPool::DeleteInstance()
{
    // Deleting a null instance does nothing, so a second call in a row only resets the pointer.
    delete instance;
    instance = nullptr;
}

EffectPool::~EffectPool()
{
    for (auto& list : modelLists) {
        for (ModelEffect* effect : list.effects)
            delete effect;
        list.effects.clear();
    }
    for (auto& list : billboardLists) {
        for (BillboardEffect* effect : list.effects)
            delete effect;
        list.effects.clear();
    }
}

void EffectPool::AddBillboard(int32_t type)
{
    if (IsBillboardType(type))
        billboardLists[type].effects.push_back(new BillboardEffect(type));
}

void EffectPool::AddModel(int32_t type)
{
    if (IsModelType(type))
        modelLists[type].effects.push_back(new ModelEffect(type));
}

void EffectPool::UpdateAll()
{
    // An Update or Draw call must not add effects to the pool or remove them, since push_back or
    // erase would invalidate the range-for iterators in use.
    for (auto& list : modelLists)
        for (ModelEffect* effect : list.effects)
            effect->Update();
    for (auto& list : billboardLists)
        for (BillboardEffect* effect : list.effects)
            effect->Update();
}

void EffectPool::DrawAll()
{
    for (auto& list : modelLists)
        for (ModelEffect* effect : list.effects)
            effect->Draw();
    for (auto& list : billboardLists)
        for (BillboardEffect* effect : list.effects)
            effect->Draw();
}

void EffectPool::SetBillboardIndex(int32_t type, int32_t index)
{
    // The index is stored unchecked and validated on each use, so a position set before its effect
    // exists becomes live once the list grows past it.
    if (IsBillboardType(type))
        billboardLists[type].current = index;
}

void EffectPool::SetModelIndex(int32_t type, int32_t index)
{
    if (IsModelType(type))
        modelLists[type].current = index;
}

BillboardEffect* EffectPool::CurrentBillboard(int32_t type) const
{
    if (!IsBillboardType(type))
        return nullptr;
    const auto& list = billboardLists[type];
    // With 2 effects and current 2, InList fails and the caller gets null.
    return InList(list, list.current) ? list.effects[list.current] : nullptr;
}

ModelEffect* EffectPool::CurrentModel(int32_t type) const
{
    if (!IsModelType(type))
        return nullptr;
    const auto& list = modelLists[type];
    return InList(list, list.current) ? list.effects[list.current] : nullptr;
}

void EffectPool::SpawnBillboard(DirectX::SimpleMath::Matrix world, int32_t type)
{
    // With no effect at the current position, this does nothing.
    if (BillboardEffect* effect = CurrentBillboard(type))
        effect->Spawn(world);
}

void EffectPool::SetBillboardPos(DirectX::SimpleMath::Matrix world, int32_t type)
{
    if (BillboardEffect* effect = CurrentBillboard(type))
        effect->SetPos(world);
}

void EffectPool::SetModelTransform(DirectX::SimpleMath::Matrix world, int32_t type)
{
    if (ModelEffect* effect = CurrentModel(type))
        effect->SetTransform(world);
}

void EffectPool::SetModelActive(int32_t type, bool flag)
{
    if (ModelEffect* effect = CurrentModel(type))
        effect->active = flag;
}

void EffectPool::SetModelFading(int32_t type, bool flag)
{
    if (ModelEffect* effect = CurrentModel(type))
        effect->fading = flag;
}

void EffectPool::SetModelLocked(int32_t type, bool flag)
{
    if (ModelEffect* effect = CurrentModel(type))
        effect->locked = flag;
}

int32_t EffectPool::GetBillboardCount(int32_t type) const
{
    return IsBillboardType(type) ? static_cast<int32_t>(billboardLists[type].effects.size()) : 0;
}

int32_t EffectPool::GetModelCount(int32_t type) const
{
    return IsModelType(type) ? static_cast<int32_t>(modelLists[type].effects.size()) : 0;
}

BillboardEffect* EffectPool::GetBillboard(int32_t type, int32_t index) const
{
    // Short-circuiting rejects a bad type before billboardLists[type] is formed, so the array is
    // never indexed out of range.
    if (!IsBillboardType(type) || !InList(billboardLists[type], index))
        return nullptr;
    return billboardLists[type].effects[index];
}

ModelEffect* EffectPool::GetModel(int32_t type, int32_t index) const
{
    if (!IsModelType(type) || !InList(modelLists[type], index))
        return nullptr;
    return modelLists[type].effects[index];
}

void EffectPool::RemoveBillboard(int32_t type, int32_t index)
{
    // An index out of range is caught inside RemoveAt.
    if (IsBillboardType(type))
        RemoveAt(billboardLists[type], index);
}

void EffectPool::RemoveModel(int32_t type, int32_t index)
{
    if (IsModelType(type))
        RemoveAt(modelLists[type], index);
}
