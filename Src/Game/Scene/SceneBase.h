// Root class of the scenes: one frame is update, clear, draw.
#pragma once

class SceneBase
{
public:
    // Scenes are deleted through this class.
    virtual ~SceneBase() {}

    virtual void Update() {}
    virtual void Draw() {}

    // Update, clear the back buffer to white and the depth buffer to 1, draw.
    // Relies on the render targets and viewport the device left bound.
    virtual void Frame();
};
