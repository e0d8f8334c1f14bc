#pragma once
// The scene: owns the tree of objects and tells its listeners (the viewer) when anything that is
// drawn has changed, so that a still scene is never redrawn.
#include "platform/scene/Object.h"

#include <cstdint>
#include <functional>

namespace tolvane::scene {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The invisible root; every object of the scene is below it.
    Object& Root() { return *root_; }
    const Object& Root() const { return *root_; }
    // The first object with that name (exact, depth first in child order), or nullptr.
    Object* Find(const std::string& name) const;

    // Called after each change; the viewer schedules one repaint for any number of them.
    int Subscribe(std::function<void()> onChange);
    void Unsubscribe(int id);
    void NotifyChanged();

private:
    std::unique_ptr<Object> root_;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextId_ = 1;
};

} // namespace tolvane::scene
