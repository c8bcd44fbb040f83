// The one owner of every effect of a play: one list per billboard type and
// per model effect type, each with a current position that the operations
// act on. Effects are addressed by type and by position in their type's list;
// the play scene keeps some lists in step with its own lists of people,
// enemies and trees, so a removal closes the gap without reordering.
#pragma once

#include <SimpleMath.h>

#include <cstdint>
#include <vector>

#include "Effect/BillboardEffect.h"
#include "Effect/ModelEffect.h"

template <class T>
struct EffectList
{
    std::vector<T*> effects;  // owned by the pool, in the order added
    int32_t current = 0;      // not kept inside the list by the pool
};

class EffectPool
{
public:
    EffectList<ModelEffect> modelLists[ModelEffectTypeCount];
    EffectList<BillboardEffect> billboardLists[BillboardTypeCount];

    // Creates an empty pool when there is none.
    static EffectPool* GetInstance();
    // Destroys the pool with every effect in it; the next GetInstance makes a new one.
    static void DeleteInstance();

    // Append a new idle effect; types out of range add nothing.
    void AddBillboard(int32_t type);
    void AddModel(int32_t type);

    // Model effects first, then billboards by type, each list in order.
    void UpdateAll();
    void DrawAll();

    void SetBillboardIndex(int32_t type, int32_t index);
    void SetModelIndex(int32_t type, int32_t index);

    // These act on the current effect of the type; a current position
    // outside the list is ignored.
    void SpawnBillboard(DirectX::SimpleMath::Matrix world, int32_t type);
    void SetBillboardPos(DirectX::SimpleMath::Matrix world, int32_t type);
    void SetModelTransform(DirectX::SimpleMath::Matrix world, int32_t type);
    void SetModelActive(int32_t type, bool flag);
    void SetModelFading(int32_t type, bool flag);
    void SetModelLocked(int32_t type, bool flag);

    // 0 for a type out of range.
    int32_t GetBillboardCount(int32_t type) const;
    int32_t GetModelCount(int32_t type) const;
    // Null for a type or index out of range; the pool keeps ownership.
    BillboardEffect* GetBillboard(int32_t type, int32_t index) const;
    ModelEffect* GetModel(int32_t type, int32_t index) const;

    // Destroys the effect and closes the gap; current stays as it was.
    // A type or index out of range does nothing.
    void RemoveBillboard(int32_t type, int32_t index);
    void RemoveModel(int32_t type, int32_t index);

    EffectPool(const EffectPool&) = delete;
    EffectPool& operator=(const EffectPool&) = delete;

private:
    EffectPool() = default;
    ~EffectPool();

    BillboardEffect* CurrentBillboard(int32_t type) const;
    ModelEffect* CurrentModel(int32_t type) const;

    static EffectPool* instance;
};
