#pragma once
// The window of islands that exists at a time: the island being played and the one ahead, copies of
// their templates laid out along +Z under one root. Made at every game start and disposed with the game.

#include <deque>
#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "runtime/QorLog.h"

namespace cubeisles {

class IslandBehaviour;

class SceneController {
public:
    /// Called with (current, next) when the sequence moves on; next may be none on a last stage.
    using TransitionAction = std::function<void(IslandBehaviour* current, IslandBehaviour* next)>;

    /// Gap in world units between one island's span and the next copy.
    static constexpr float kIslandGap = 80.0f;

    /// Spawns a copy of each template that is not none, in order, and enables the first.
    explicit SceneController(const std::vector<IslandBehaviour*>& initialIslands);
    ~SceneController();
    SceneController(const SceneController&) = delete;
    SceneController& operator=(const SceneController&) = delete;

    /// Raised with the new current island.
    Event<IslandBehaviour*> CurrentIslandChanged;

    /// The front of the queue: the island being played (none when the queue is empty).
    IslandBehaviour* CurrentIsland() const;
    /// The island after the current one, if spawned.
    IslandBehaviour* NextIsland() const;
    /// Copies in queue order (front = current); gone ones read as none.
    std::vector<IslandBehaviour*> Islands() const;
    GameObject* SceneRoot() const { return _sceneRoot.Get(); }
    GameObject* SceneHead() const { return _sceneHead.Get(); }

    /// Places a copy of the template at the head, disabled, at the back of the queue; the head then moves
    /// on by the current island's span + 80. A template whose Id is already queued is ignored.
    void SpawnIsland(IslandBehaviour* island);
    /// Disposes the current island, calls the action with (current, next), enables next and raises
    /// CurrentIslandChanged.
    void MoveToNextIsland(const TransitionAction& transitionAction = nullptr);
    /// Moves every island copy (queued or on its way out) and the head so that the current island
    /// stands at the world origin; returns the offset subtracted (so the caller can move other scene
    /// objects by the same amount).
    Vector3 SnapSceneToOrigin();
    /// Destroys the root and with it every copy and the head.
    void Dispose();

    QorLog Log{"SceneController", DebugLevels::Info};

private:
    std::deque<WeakRef<IslandBehaviour>> _islands;
    WeakRef<GameObject> _sceneRoot;
    WeakRef<GameObject> _sceneHead;
};

}  // namespace cubeisles
