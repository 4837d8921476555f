#include "app/GameScene.h"

#include <memory>
#include <vector>

#include "ads/AdController.h"
#include "ads/QorAd.h"
#include "app/AdNetworkOptions.h"
#include "app/AutoplayPlayer.h"
#include "app/CommandLine.h"
#include "app/GameEventLog.h"
#include "app/NavLoadingOverlay.h"
#include "game/economy/SkinCatalogue.h"
#include "game/screens/CrossPromotionElement.h"
#include "game/screens/GameScreens.h"
#include "game/screens/LoadingGameOverlay.h"
#include "game/session/GameController.h"
#include "game/session/LevelsCollection.h"
#include "game/session/SoundEffects.h"
#include "game/world/CameraBlendWatcher.h"
#include "game/world/IslandFactory.h"
#include "game/world/IslandTemplateFile.h"
#include "game/world/IslandTransitionBehaviour.h"
#include "game/world/PlayerControllerBehaviour.h"
#include "game/world/ShooterBehaviour.h"
#include "game/world/ShooterParts.h"
#include "game/world/ShootingPathVisualizer.h"
#include "game/world/SpawnParticleBehaviour.h"
#include "game/world/StageFieldMaterialController.h"
#include "gamemaster/QorGameConfig.h"
#include "gamemaster/QorGm.h"
#include "navigation/ContentManagerBase.h"
#include "navigation/QorNavigation.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/io/NetworkReachability.h"
#include "platform/io/Settings.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/CubeRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/EngagementSdks.h"
#include "platform/ui/RectNode.h"
#include "runtime/QorLog.h"

namespace cubeisles {
namespace {

const QorLog& SceneLog() {
    static const QorLog log("GameScene", DebugLevels::Info, QorLog::Errors::AlwaysWrite);
    return log;
}

constexpr const char* kReachabilitySetting = "networkReachability";

/// The catalogue and the island pool of a content folder; `playable` is false when not one island loads,
/// for then no level has a stage and the game could only sit there.
LevelsCollection LoadContent(const std::filesystem::path& content, bool& playable) {
    std::vector<IslandTemplateRef> templates;
    // Outlines only: a design's cubes are read when a level first needs it, so that start-up stays short.
    for (IslandTemplateData& data : LoadIslandOutlines(content / "islands"))
        templates.push_back(std::make_shared<const IslandTemplateData>(std::move(data)));
    playable = !templates.empty();
    if (!playable) {
        SceneLog().Error("No island templates were found under " + (content / "islands").string() +
                         "; there is nothing to play.");
        return LevelsCollection({}, templates);
    }
    if (auto levels = LevelsCollection::Load(content / "levels" / "levels.json", templates)) return *levels;
    // Without a catalogue every level is generated from the pool, so the game still plays.
    SceneLog().Error("The level catalogue cannot be read; every level is generated from the island pool.");
    return LevelsCollection({}, templates);
}

IslandTransitionBehaviour* BuildTransition() {
    Renderer& renderer = Renderer::Instance();
    // Fireworks that fountain up from both sides of the band as it reaches out: bright, big sparks
    // with a flash at the foot, close enough to the band to stay in the picture.
    GameObject* firework = GameObject::CreateTemplate("Firework");
    auto* burst = firework->AddComponent<ParticleBurst>();
    burst->Count = 44;
    burst->Lifetime = 1.1f;
    burst->MinSpeed = 6;
    burst->MaxSpeed = 13;
    burst->UpwardBias = 2.2f;
    burst->Gravity = 8;
    burst->Drag = 1.3f;
    burst->StartSize = 0.6f;
    burst->Glow = 0.75f;
    burst->Colors = {Color::Hex(0xFF3B5C), Color::Hex(0xFFD21F), Color::Hex(0x2BD96B),
                     Color::Hex(0x1FA8FF), Color::Hex(0xB45CFF), Color::Hex(0xFFFFFF)};
    burst->FlashSize = 2.2f;
    burst->FlashDuration = 0.25f;
    firework->AddComponent<SpawnParticleBehaviour>();

    GameObject* root = GameObject::Create("IslandTransition");
    GameObject* band = GameObject::Create("ScaleRoot", root);
    Material bandMaterial;
    bandMaterial.Albedo = Color::Hex(0x6A5BFF);
    bandMaterial.Gloss = 0.3f;
    bandMaterial.EdgeWidth = 0;
    bandMaterial.Emission = 0.2f;
    GameObject* strip = GameObject::Create("Band", band);
    // The strip spans local Z 0..1, so the root's Z scale is the band's length from its start. It hangs
    // below the band's line (the launcher's height) by the ball's radius, so the ball rides on top of it.
    constexpr float kBallRadius = 0.4f;
    constexpr float kThickness = 0.35f;  // the band's Y scale
    strip->SetLocalPosition({0, -0.5f - kBallRadius / kThickness, 0.5f});
    strip->AddComponent<CubeRenderer>(renderer.CreateMaterial(bandMaterial))->SetSize({1, 1, 1});
    // The behaviour places a burst ten times a spawn point's X to the side: 3.5 m either side of the band.
    GameObject* left = GameObject::Create("SpawnLeft", root);
    left->SetLocalPosition({-0.35f, 0.5f, 0});
    GameObject* right = GameObject::Create("SpawnRight", root);
    right->SetLocalPosition({0.35f, 0.5f, 0});
    GameObject* particles = GameObject::Create("TransitionParticles");

    // Inactive until the game runs a transition; the behaviour reads its timings when enabled.
    root->SetActive(false);
    auto* transition = root->AddComponent<IslandTransitionBehaviour>();
    transition->_scaleRoot = band;
    transition->_particleSpawnLeft = left;
    transition->_particleSpawnRight = right;
    transition->_particles = particles;
    transition->_fireworkParticle = firework;
    transition->_defaultScale = {1.6f, kThickness, 1};
    return transition;
}

/// A run may pin the network's reachability with the settings' "networkReachability" (a reachability
/// name), so that a run against a loopback server does not depend on the machine's interfaces. Without
/// the key the operating system's interfaces tell.
void PinReachability() {
    const Settings& settings = Settings::Current();
    if (!settings.HasKey(kReachabilitySetting)) return;
    const std::string name = settings.GetString(kReachabilitySetting);
    for (NetworkReachability value :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
          NetworkReachability::ReachableViaLocalAreaNetwork})
        if (name == Reachability::Name(value)) {
            Reachability::SetOverride([value] { return value; });
            return;
        }
    SceneLog().Error(std::string("Setting \"") + kReachabilitySetting + "\" names no reachability (" + name +
                     "); the network interfaces tell.");
}

}  // namespace

GameSceneOptions GameSceneOptions::FromCommandLine(const CommandLine& cl) {
    GameSceneOptions options;
    options.ContentDir =
        std::filesystem::path(cl.ContentDir.empty() ? CUBEISLES_CONTENT_DIR : cl.ContentDir.c_str());
    options.Autoplay = cl.Autoplay;
    options.MissRate = cl.MissRate;
    options.AutoplayHandsOff = !cl.ReplayFile.empty();
    options.EventsFile = cl.EventsFile;
    options.Seed = cl.Seed;
    options.AdNetwork = AdNetworkSettingsFor(cl);
    return options;
}

bool BuildGameScene(const GameSceneOptions& options) {
    ShooterParts::Install();
    // The client shows its slow-start loading overlay through the screens' overlay manager.
    static NavLoadingOverlay loadingOverlay;
    QorGm::SetLoadingOverlay(&loadingOverlay);
    // The screens' variation is the configuration's; the navigation layer cannot see the configuration.
    ContentManagerBase::SetUiVariationSource([] { return QorGameConfig::Current().UiVariation(); });
    PinReachability();
    // The SDK stand-ins the session controller starts: one seed is one device, and where nobody can press
    // (headless, autoplay) a simulated player answers the rating dialog and the tracking-consent prompt.
    DesktopEngagementSettings engagement = EngagementSdks::DesktopSettings();
    if (options.Seed) engagement.Attribution.Seed = engagement.Push.Seed = *options.Seed;
    if (options.AdNetwork.SimulatedViewer && engagement.RatingDialog.SimulatedAnswer.empty())
        engagement.RatingDialog.SimulatedAnswer = "later";
    if (options.AdNetwork.SimulatedViewer && engagement.TrackingConsent.SimulatedAnswer.empty())
        engagement.TrackingConsent.SimulatedAnswer = "deny";
    EngagementSdks::SetDesktopSettings(engagement);
    // Nothing here makes the configuration: its remote variables make the remote settings provider,
    // which must come after the connectivity watch's first reading, in the session controller's
    // creation step. Whatever wakes before that controller and reads the configuration is therefore
    // built inactive and woken right after it.
    QorNavigation::Create();
    GameScreens::AddDefinitions();
    LoadingGameOverlay* loadingCover = LoadingGameOverlay::Create();

    GameObject* mainCamera = GameObject::Create("MainCamera");
    mainCamera->SetActive(false);  // its blend time is the configuration's
    mainCamera->AddComponent<CameraBrain>();
    mainCamera->AddComponent<CameraConfigurationBehaviour>();
    auto* blendWatcher = mainCamera->AddComponent<CameraBlendWatcher>();

    IslandTransitionBehaviour* transition = BuildTransition();

    GameObject* input = GameObject::Create("PlayerInput");
    GameObject* markers = GameObject::Create("AimMarkers", input);
    auto* visualizer = markers->AddComponent<ShootingPathVisualizer>();
    visualizer->sampleDistance = 1.6f;
    auto* player = input->AddComponent<PlayerControllerBehaviour>();
    player->visualizer = visualizer;
    player->sensitivity = 2.5f;

    GameObject* field = GameObject::Create("StageField");
    auto* fieldColours = field->AddComponent<StageFieldMaterialController>();
    fieldColours->_stageFieldMaterial = IslandFactory::StageFieldMaterial();
    fieldColours->_colors = StageFieldMaterialController::ShippedColors();

    GameObject* session = GameObject::Create("GameController");
    session->SetActive(false);
    auto* game = session->AddComponent<GameController>();
    game->_transitionBehaviour = transition;
    if (loadingCover) game->_loadingGameOverlay = loadingCover->GetGameObject();
    bool playable = false;
    game->_levelsCollection = LoadContent(options.ContentDir, playable);
    // Left unstarted: the run ends before its first frame.
    if (!playable) return false;
    game->_playerController = player;
    game->_stageFieldMaterialController = fieldColours;
    game->_skinCatalogue = LoadSkinCatalogue(options.ContentDir);
    WeakRef<GameController> weakGame(game);
    blendWatcher->onCameraBlendCompleteEvent.SubscribeForever([weakGame](VirtualCamera*, VirtualCamera*) {
        if (GameController* controller = weakGame.Get()) controller->OnCameraSnappedToCurrentIsland();
    });
    session->SetActive(true);
    mainCamera->SetActive(true);

    // After the session controller, which brings the player record up.
    if (!options.EventsFile.empty()) {
        GameObject* logObject = GameObject::Create("EventLog");
        logObject->SetActive(false);
        logObject->AddComponent<GameEventLog>()->File = options.EventsFile;
        logObject->SetActive(true);
    }

    // The sounds of play, over the clips of the content folder (made by tools/sounds).
    Audio::LoadFolder(options.ContentDir / "sounds");
    GameObject::Create("Sounds")->AddComponent<SoundEffects>();

    // The ad manager comes after the session controller, which has brought the player record up.
    AdMediation::SetDesktopSettings(options.AdNetwork);
    GameObject* ads = GameObject::Create("Ads");
    ads->AddComponent<QorAd>();
    CrossPromotionElement::Install();  // the controller reads the promotion's visibility as it starts
    ads->AddComponent<AdController>();

    if (options.Autoplay) {
        GameObject* autoplay = GameObject::Create("Autoplay");
        autoplay->SetActive(false);
        auto* robot = autoplay->AddComponent<AutoplayPlayer>();
        robot->MissRate = options.MissRate;
        robot->HandsOff = options.AutoplayHandsOff;
        robot->Seed = options.Seed.value_or(1);
        autoplay->SetActive(true);
    }
    return true;
}

}  // namespace cubeisles
