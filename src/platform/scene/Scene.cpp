/*
 * Owns the object tree's root, attached to the scene so that objects can reach it, and a list of
 * change callbacks, each under an id from an increasing counter.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

namespace tolvane::scene {

Scene::Scene() : root_(std::make_unique<Object>()) {
    root_->SetName("root");
    root_->Attach(this);
}

Scene::~Scene() {
    // Objects must not notify a scene that is being torn down.
    listeners_.clear();
    root_->Attach(nullptr);
}

Object* Scene::Find(const std::string& name) const {
    return root_->Find(name);
}

int Scene::Subscribe(std::function<void()> onChange) {
    listeners_.emplace_back(nextId_, std::move(onChange));
    // Ids start at 1, so 0 never names a subscription.
    return nextId_++;
}

void Scene::Unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Scene::NotifyChanged() {
    for (auto& [id, fn] : listeners_)
        fn();
}

} // namespace tolvane::scene
