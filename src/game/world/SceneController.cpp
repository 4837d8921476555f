#include "game/world/SceneController.h"

#include "game/world/IslandBehaviour.h"
#include "game/world/VolumeBehaviour.h"

namespace cubeisles {

SceneController::SceneController(const std::vector<IslandBehaviour*>& initialIslands) {
    GameObject* root = GameObject::Create("SceneRoot");
    GameObject* head = GameObject::Create("Head", root);
    _sceneRoot = root;
    _sceneHead = head;
    for (IslandBehaviour* island : initialIslands)
        if (island) SpawnIsland(island);
    if (IslandBehaviour* current = CurrentIsland()) current->SetEnabled(true);
}

SceneController::~SceneController() = default;

IslandBehaviour* SceneController::CurrentIsland() const {
    return _islands.empty() ? nullptr : _islands.front().Get();
}

IslandBehaviour* SceneController::NextIsland() const {
    return _islands.size() < 2 ? nullptr : _islands[1].Get();
}

std::vector<IslandBehaviour*> SceneController::Islands() const {
    std::vector<IslandBehaviour*> islands;
    for (const auto& island : _islands) islands.push_back(island.Get());
    return islands;
}

void SceneController::SpawnIsland(IslandBehaviour* island) {
    GameObject* root = _sceneRoot.Get();
    GameObject* head = _sceneHead.Get();
    if (!island || !root || !head) return;
    for (const auto& queued : _islands) {
        if (IslandBehaviour* other = queued.Get(); other && other->Id() == island->Id()) {
            Log.Debug("Island " + island->GetGameObject()->Name() + " is already spawned!");
            return;
        }
    }
    GameObject* copy = GameObject::Instantiate(island->GetGameObject(), root);
    copy->SetPositionAndRotation(head->Position(), Quaternion::Identity());
    IslandBehaviour* spawned = copy->GetComponent<IslandBehaviour>();
    if (!spawned) {
        Log.Error("Island " + island->GetGameObject()->Name() + " has no IslandBehaviour!");
        GameObject::DestroyImmediate(copy);
        return;
    }
    spawned->SetEnabled(false);
    _islands.emplace_back(spawned);
    // The step is the current island's span, not the copy's: every gap is measured from the front.
    IslandBehaviour* front = CurrentIsland();
    const float span = front ? front->SceneSpan() : 0.0f;
    head->SetPosition(head->Position() + Vector3::Forward() * (span + kIslandGap));
}

void SceneController::MoveToNextIsland(const TransitionAction& transitionAction) {
    if (_islands.empty()) return;
    IslandBehaviour* current = _islands.front().Get();
    _islands.pop_front();
    if (current) current->Dispose();
    IslandBehaviour* next = CurrentIsland();
    if (transitionAction) transitionAction(current, next);
    if (next) next->SetEnabled(true);
    CurrentIslandChanged.Raise(next);
}

Vector3 SceneController::SnapSceneToOrigin() {
    GameObject* root = _sceneRoot.Get();
    IslandBehaviour* current = CurrentIsland();
    if (!root || !current) return Vector3::Zero();
    const Vector3 offset = current->GetGameObject()->Position() - root->Position();
    // Every copy under the root moves, the queue, the head and an island still on its way out (hidden
    // only after its delay): left where it stood, the island just cleared would stand on the current
    // one, its scattered cubes touching the loaded ball and its volumes reaching over the new island.
    for (GameObject* child = root->FirstChild(); child; child = child->NextSibling())
        child->SetPosition(child->Position() - offset);
    return offset;
}

void SceneController::Dispose() {
    // The cubes outlive the game that built them: the next game start takes them from the pool again.
    // Every island copy under the root gives back what it holds, the queued ones and those left the
    // queue whose dispose routine has not come round to it yet.
    if (GameObject* root = _sceneRoot.Get()) {
        for (GameObject* child = root->FirstChild(); child; child = child->NextSibling())
            if (IslandBehaviour* island = child->GetComponent<IslandBehaviour>())
                if (VolumeBehaviour* volume = island->VoxelVolume()) volume->RecycleCubes();
        GameObject::Destroy(root);
    }
    _islands.clear();
    _sceneRoot.Reset();
    _sceneHead.Reset();
}

}  // namespace cubeisles
