#pragma once
// Island templates as authored in content/islands/*.json: plain data, read once, from which the scene
// builds each island (launcher and projectile, camera, cube volume, exploder, key, obstacles, trigger
// volumes). content/islands/FORMAT.md documents every field; the defaults here are the ones it names.
// Positions are in the island's own frame, the engine's left-handed one: +X to the right as seen from
// the launcher (and on the screen), +Y up, +Z forward from the launcher towards the island.
// A file that is not a well-formed template is reported with its path and the reason and skipped.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/world/ExploderSettings.h"
#include "game/world/KeySettings.h"
#include "game/world/ProjectileSettings.h"
#include "game/world/ShooterSettings.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace cubeisles {

/// The island designs in number order, from 0; one list for the enum and for the names of the files.
#define CUBEISLES_ISLAND_TYPES(X)    \
    /* 0: buildings and monuments */ \
    X(Tower)                         \
    X(TwinTowers)                    \
    X(Pyramid)                       \
    X(Ziggurat)                      \
    X(StoneArch)                     \
    X(Aqueduct)                      \
    X(Bridge)                        \
    X(Castle)                        \
    X(StackedRings)                  \
    X(Lighthouse)                    \
    X(Windmill)                      \
    X(Pagoda)                        \
    X(Skyscraper)                    \
    X(House)                         \
    X(Temple)                        \
    X(Colosseum)                     \
    X(Igloo)                         \
    X(Stonehenge)                    \
    X(Obelisk)                       \
    X(ToriiGate)                     \
    X(GreatWall)                     \
    X(Chapel)                        \
    X(Barn)                          \
    X(Fountain)                      \
    /* 24: shapes and toys */        \
    X(SpiralStair)                   \
    X(DoubleHelix)                   \
    X(BeachBall)                     \
    X(Donut)                         \
    X(CubeFrame)                     \
    X(Heart)                         \
    X(Star)                          \
    X(Diamond)                       \
    X(Hourglass)                     \
    X(Dominoes)                      \
    X(Jenga)                         \
    X(Crates)                        \
    X(Skyline)                       \
    X(Maze)                          \
    X(Wave)                          \
    X(Tetris)                        \
    X(PuzzleCube)                    \
    X(Dice)                          \
    /* 42: nature and statues */     \
    X(Rainbow)                       \
    X(Volcano)                       \
    X(Tree)                          \
    X(Mushroom)                      \
    X(Cactus)                        \
    X(Moai)                          \
    X(Snowman)                       \
    X(Totem)                         \
    /* 50: letters and words */      \
    X(LetterA)                       \
    X(LetterC)                       \
    X(LetterH)                       \
    X(LetterK)                       \
    X(LetterS)                       \
    X(LetterX)                       \
    X(WordBoom)                      \
    X(WordPow)                       \
    X(WordZap)                       \
    X(WordWow)                       \
    /* 60: animals */                \
    X(Duck)                          \
    X(Elephant)                      \
    X(Giraffe)                       \
    X(Cat)                           \
    X(Dog)                           \
    X(Pig)                           \
    X(Turtle)                        \
    X(Fish)                          \
    X(Whale)                         \
    X(Snail)                         \
    X(Owl)                           \
    X(Penguin)                       \
    X(Frog)                          \
    X(Dinosaur)                      \
    /* 74: machines */               \
    X(Robot)                         \
    X(Rocket)                        \
    X(Train)                         \
    X(Car)                           \
    X(Truck)                         \
    X(Tractor)                       \
    X(Ship)                          \
    X(Submarine)                     \
    X(Airplane)                      \
    X(Helicopter)                    \
    X(Ufo)

/// The island designs, numbered from 0. Two islands of one generated level never share a type.
enum class IslandTypes : int {
#define CUBEISLES_ISLAND_TYPE_VALUE(name) name,
    CUBEISLES_ISLAND_TYPES(CUBEISLES_ISLAND_TYPE_VALUE)
#undef CUBEISLES_ISLAND_TYPE_VALUE
};

/// Number of values of IslandTypes.
inline constexpr int IslandTypesCount = static_cast<int>(IslandTypes::Ufo) + 1;

/// The type's name as written in content ("StoneArch").
std::string_view IslandTypeName(IslandTypes type);
/// The type of that exact name; none for an unknown name.
std::optional<IslandTypes> IslandTypeFromName(std::string_view name);

/// A shared render material of an island's cubes or obstacles.
struct IslandMaterialData {
    std::string Name;  ///< the name cubes refer to it by
    Color Albedo;      ///< from "#RRGGBB"
    float Gloss = 0.08f;
};

/// One cube of a volume, relative to the volume.
struct CubeModel {
    Vector3 LocalPosition;
    Vector3 Size{1, 1, 1};       ///< the cube's local scale, metres
    std::uint16_t Material = 0;  ///< index into IslandTemplateData::Materials
};

/// An island's cube layout.
struct VoxelVolumeModel {
    Vector3 LocalPosition;
    Vector3 Rotation;              ///< Euler degrees
    std::vector<CubeModel> Cubes;  ///< in authoring order, which is build order
};

/// An axis-aligned box in the island's frame, given by its centre.
struct IslandBoxData {
    Vector3 LocalPosition;
    Vector3 Size;
};

struct ProjectileData : ProjectileSettings {
    float Radius = 0.4f;                                   ///< of its trigger sphere, metres
    float Mass = 1.0f;                                     ///< kilograms
    std::vector<std::string> CollisionLayers{"Obstacle"};  ///< solid contacts with these stop the steering
};

struct ShooterData : ShooterSettings {
    Vector3 LocalPosition;  ///< defaults to the island's entry point
    ProjectileData Projectile;
};

struct IslandCameraData {
    Vector3 LocalPosition;
    Vector3 Rotation;           ///< Euler degrees
    float FieldOfView = 60.0f;  ///< vertical, degrees
};

using ExploderData = ExploderSettings;

struct KeyData : KeySettings {
    Vector3 LocalPosition;
    float TriggerRadius = 0.9f;
    bool Active = true;  ///< an inactive key is as good as none
};

enum class AnimationKind { Rotate, Scale, Path };
enum class AnimationLoopType { Restart, Yoyo, Incremental };

/// One step of a scripted animation.
struct SequenceEntryData {
    Vector3 EndValue;  ///< Euler degrees (Rotate), local scale (Scale), or x = position 0..1 (Path)
    float Duration = 0;
    Ease Easing = Ease::Linear;
    bool IsRelative = false;  ///< Rotate and Scale only
    bool Delayed = false;
    float Delay = 0;
};

struct AnimationData {
    AnimationKind Kind = AnimationKind::Rotate;
    std::vector<SequenceEntryData> Entries;
    bool Looped = false;
    AnimationLoopType LoopType = AnimationLoopType::Restart;
    int Loops = -1;  ///< -1: for ever
    bool Delayed = false;
    float Delay = 0;
    bool DelayedStart = false;
    float StartDelay = 0;
    std::vector<Vector3> PathPoints;  ///< Path only: the spline, in the island's frame
    bool PathClosed = false;
};

enum class ObstacleKind { Cylinder, MovingCylinder };

/// A cylinder that blocks the projectile (axis along its local up).
struct ObstacleData {
    ObstacleKind Kind = ObstacleKind::Cylinder;
    Vector3 LocalPosition;  ///< the cylinder's centre
    Vector3 Rotation;       ///< Euler degrees
    float Radius = 0.5f;
    float Height = 1.0f;
    int Material = -1;  ///< index into IslandTemplateData::Materials; -1: the game's obstacle look
    float Delay = 0, MoveTime = 1.0f, MoveAmount = 0;  ///< MovingCylinder only
    bool PlayOnActivate = true;
    std::vector<AnimationData> Animations;
};

enum class VolumeKind { Trigger, Density, LayerChange, Deactivator, IntervalledVibration, Vibration };

/// What a trigger volume's event calls.
enum class VolumeAction { DisposeProjectile };

/// A trigger box of the island.
struct VolumeData {
    /// Rigid-body constraint bits of a density volume.
    static constexpr std::uint32_t FreezePositionX = 2, FreezePositionY = 4, FreezePositionZ = 8,
                                   FreezeRotationX = 16, FreezeRotationY = 32, FreezeRotationZ = 64,
                                   FreezePosition = 14, FreezeRotation = 112, FreezeAll = 126;

    VolumeKind Kind = VolumeKind::Trigger;
    std::string Name;
    Vector3 LocalPosition;
    Vector3 Size;
    Vector3 Rotation;
    std::string Layer = "Default";
    std::vector<VolumeAction> OnEnter, OnExit;  ///< Trigger
    float VelocityDamping = 0;                  ///< Density
    bool SetConstraints = false;                ///< Density
    std::uint32_t Constraints = 0;              ///< Density
    bool SetKinematic = false;                  ///< Density
    std::string LayerName;                      ///< LayerChange
    bool OverrideDefaultBehaviour = true;       ///< Deactivator
    int VibrationIntensity = 0;  ///< both vibration kinds: Default 0, Soft 1, Normal 2, Hard 3, None 4
    bool IsDelayed = false;      ///< Vibration
    float VibrationDelay = 0;    ///< Vibration
};

/// Everything an island template holds.
struct IslandTemplateData {
    std::string SourcePath;  ///< the file it came from
    std::string Id;          ///< a GUID in text form, stable once authored
    std::string Name;
    IslandTypes IslandType = IslandTypes::Tower;
    float HideDelay = 2.5f;
    float DisposeDelay = 0.5f;
    IslandBoxData BoundingBox;
    Vector3 EntryPoint;
    Vector3 ExitPoint;
    ShooterData Shooter;
    IslandCameraData Camera;
    ExploderData Exploder;
    std::optional<KeyData> Key;
    std::vector<IslandMaterialData> Materials;
    std::vector<ObstacleData> Obstacles;
    std::vector<VolumeData> Volumes;
    VoxelVolumeModel VoxelVolume;
    /// Only the fields before the body were read (no materials, obstacles, volumes or cubes): enough to
    /// place the design in the catalogue; CompleteIslandTemplate reads the rest when a level needs it.
    bool Outline = false;

    /// The island's length along the sequence (its box's size along Z).
    float SceneSpan() const { return BoundingBox.Size.z; }
    /// True when the template carries a key that is active.
    bool HasKey() const { return Key.has_value() && Key->Active; }
};

/// Most cubes a template may hold; a file with more is taken for a broken one.
inline constexpr std::size_t kMaxIslandCubes = 10000;
/// Longest template file read (a 10,000-cube layout written out in full takes a few megabytes).
inline constexpr std::size_t kMaxIslandFileBytes = 16u << 20;

/// Reads a template from JSON text; `source` names it in messages. None, with the reason in `error`
/// if given, when the text is not a well-formed template. Never logs.
std::optional<IslandTemplateData> ParseIslandTemplate(std::string_view text, std::string_view source,
                                                      std::string* error = nullptr);
/// Reads a template's fields without its body (materials, obstacles, volumes, cubes), which are only
/// skipped over, so that a catalogue of designs costs little to read; Outline is set on the result.
/// Text the skipping cannot follow is read in full instead (and named when broken).
std::optional<IslandTemplateData> ParseIslandOutline(std::string_view text, std::string_view source,
                                                     std::string* error = nullptr);
/// Reads one template file; a file that cannot be read or parsed (a folder, a pipe, a file longer than
/// kMaxIslandFileBytes, broken text) or that names a layer the physics layer table lacks is logged with
/// its path and the reason (whatever the debug switch says), and none is returned.
std::optional<IslandTemplateData> LoadIslandTemplate(const std::filesystem::path& path,
                                                     std::string* error = nullptr);
/// Reads every *.json entry of `directory` in file-name order, skipping (and logging) the ones that are
/// not well-formed template files and those whose Id an earlier file already used.
std::vector<IslandTemplateData> LoadIslandTemplates(const std::filesystem::path& directory);
/// The same over outlines: each file is read but its body only skipped (see ParseIslandOutline).
std::vector<IslandTemplateData> LoadIslandOutlines(const std::filesystem::path& directory);
/// The whole template for `design`: itself when it is complete, else its file read in full, once per
/// process (later calls give the same object). None, logged once, when the file no longer reads or
/// now holds another design (another Id).
const IslandTemplateData* CompleteIslandTemplate(const IslandTemplateData& design);
/// How many design files CompleteIslandTemplate has read so far in this process, for diagnostics.
std::size_t CompletedIslandTemplateCount();

}  // namespace cubeisles
