// Copies of UI and physics trees: every authored value of the engine's components (down to the record of
// a base class, such as a text's colour) reaches the copy, every link between the copy's parts names the
// copy's own parts, and nothing the original did at run time (a press, a tint, a simulation slot, its
// subscribers) follows it.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiText.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "support/UiTestFixture.h"

namespace cubeisles::test {
namespace {

class InstantiateEngineComponentsTest : public UiTest {};

bool Same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(InstantiateEngineComponentsTest, UiCopyTakesTheAuthoredLookAndLinksOnlyItsOwnParts) {
    Canvas* canvas = Ui::CreateCanvas("Menu", 7);
    canvas->SetReferenceResolution({720, 1280});
    canvas->SetScaleMode(CanvasScaleMode::MatchWidthOrHeight);
    RectNode* column = Ui::CreateNode("Column", canvas->Node());
    column->SetSize({500, 900});
    column->SetPivot({0, 1});
    auto* group = column->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetSpacing(12);
    group->SetPadding({4, 5, 6, 7});
    Button* button = MakeButton("Play", column, {}, {300, 120});
    button->SetPressedScale({0.8f, 0.7f});
    UiText* label = Ui::CreateText("Label", column, "Go on", 40, Color{0.2f, 0.4f, 0.6f, 1});
    label->SetLetterSpacing(3);
    auto* image = static_cast<UiImage*>(button->TargetGraphic());
    image->SetCornerRadius(22);
    ClickCounter originalClicks(button);
    Frames(1);
    // Run-time state of the original: a held press (squash and tint on its graphic).
    ASSERT_TRUE(UiInput::PointerDown(NodeOf(button)->ScreenPoint()));
    ASSERT_TRUE(button->IsPressed());

    GameObject* copy = GameObject::Instantiate(canvas->GetGameObject());
    Frames(1);
    auto* copyCanvas = copy->GetComponent<Canvas>();
    GameObject* copyColumn = copy->FindChild("Column");
    ASSERT_TRUE(copyCanvas && copyColumn);
    auto* copyGroup = copyColumn->GetComponent<VerticalLayoutGroup>();
    auto* copyButton = copyColumn->FindChild("Play")->GetComponent<Button>();
    auto* copyLabel = copyColumn->FindChild("Label")->GetComponent<UiText>();
    auto* copyImage = copyColumn->FindChild("Play")->GetComponent<UiImage>();
    ASSERT_TRUE(copyGroup && copyButton && copyLabel && copyImage);

    // Authored values, including the records of base classes (the text's and image's colours).
    EXPECT_EQ(copyCanvas->SortingOrder(), 7);
    EXPECT_EQ(copyCanvas->ReferenceResolution().x, 720);
    EXPECT_EQ(copyCanvas->ScaleMode(), CanvasScaleMode::MatchWidthOrHeight);
    EXPECT_EQ(copyGroup->Spacing(), 12);
    EXPECT_EQ(copyGroup->Padding(), (UiPadding{4, 5, 6, 7}));
    EXPECT_EQ(NodeOf(copyGroup)->Pivot().y, 1);
    EXPECT_EQ(NodeOf(copyGroup)->Size().y, 900);
    EXPECT_EQ(copyButton->PressedScale().x, 0.8f);
    EXPECT_EQ(copyLabel->Text(), "Go on");
    EXPECT_EQ(copyLabel->FontSize(), 40);
    EXPECT_EQ(copyLabel->LetterSpacing(), 3);
    EXPECT_TRUE(Same(copyLabel->GetColor(), Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(copyImage->CornerRadius(), 22);
    EXPECT_TRUE(Same(copyImage->GetColor(), image->GetColor()));

    // Links between the parts name the copy's own parts.
    EXPECT_EQ(copyCanvas->Node(), copy->GetComponent<RectNode>());
    EXPECT_EQ(NodeOf(copyGroup)->Layout(), copyGroup);
    EXPECT_EQ(NodeOf(copyButton)->ParentNode(), NodeOf(copyGroup));
    EXPECT_EQ(copyButton->TargetGraphic(), copyImage);
    EXPECT_EQ(NodeOf(copyLabel)->Graphic(), copyLabel);
    EXPECT_EQ(NodeOf(copyLabel)->GetCanvas(), copyCanvas);

    // Nothing the original did at run time: no press, no tint, no subscribers.
    EXPECT_FALSE(copyButton->IsPressed());
    EXPECT_TRUE(Same(copyImage->Shade(Color{1, 1, 1, 1}, 1), Color{1, 1, 1, 1}));
    EXPECT_FALSE(Same(image->Shade(Color{1, 1, 1, 1}, 1), Color{1, 1, 1, 1})) << "the original stays held";
    copyButton->Click();
    EXPECT_EQ(originalClicks.clicks, 0);
    UiInput::PointerUp(NodeOf(button)->ScreenPoint());
}

TEST_F(InstantiateEngineComponentsTest, PhysicsCopyTakesTheAuthoredBodyAndShapesButNotTheSimulation) {
    GameObject* crate = GameObject::Create("Crate");
    auto* body = crate->AddComponent<RigidBody>();
    body->SetMass(3);
    body->SetDrag(0.4f);
    body->SetAngularDrag(0.2f);
    body->SetUseGravity(false);
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* box = crate->AddComponent<BoxCollider>(Vector3{2, 1, 3});
    box->SetCenter({0, 0.5f, 0});
    box->SetFriction(0.9f);
    box->SetBounciness(0.3f);
    box->SetLayer(5);
    auto* sphere = crate->AddComponent<SphereCollider>(1.5f);
    sphere->SetIsTrigger(true);
    auto* post = crate->AddComponent<CylinderCollider>(0.4f, 2.5f);
    post->SetLayer(6);
    Frames(1);
    ASSERT_TRUE(body->IsInSimulation());
    ASSERT_EQ(sphere->AttachedRigidBody(), body);

    // Made under an inactive parent, the copy stays out of the simulation; live, it joins as its own body.
    GameObject* shelf = GameObject::Create("Shelf");
    shelf->SetActive(false);
    GameObject* copy = GameObject::Instantiate(crate, shelf);
    auto* copyBody = copy->GetComponent<RigidBody>();
    auto* copyBox = copy->GetComponent<BoxCollider>();
    auto* copySphere = copy->GetComponent<SphereCollider>();
    auto* copyPost = copy->GetComponent<CylinderCollider>();
    ASSERT_TRUE(copyBody && copyBox && copySphere && copyPost);
    Frames(1);
    EXPECT_FALSE(copyBody->IsInSimulation());
    EXPECT_FALSE(copyBox->IsInSimulation());

    EXPECT_EQ(copyBody->Mass(), 3);
    EXPECT_EQ(copyBody->Drag(), 0.4f);
    EXPECT_EQ(copyBody->AngularDrag(), 0.2f);
    EXPECT_FALSE(copyBody->UseGravity());
    EXPECT_EQ(copyBody->Constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(copyBox->Size().z, 3);
    EXPECT_EQ(copyBox->Center().y, 0.5f);
    EXPECT_EQ(copyBox->Friction(), 0.9f);
    EXPECT_EQ(copyBox->Bounciness(), 0.3f);
    EXPECT_EQ(copyBox->Layer(), 5);
    EXPECT_EQ(copySphere->Radius(), 1.5f);
    EXPECT_TRUE(copySphere->IsTrigger());
    EXPECT_EQ(copyPost->Radius(), 0.4f);
    EXPECT_EQ(copyPost->Height(), 2.5f);
    EXPECT_EQ(copyPost->Layer(), 6);

    copy->SetParent(nullptr);
    shelf->SetActive(true);
    copy->SetActive(true);
    Frames(1);
    EXPECT_TRUE(copyBody->IsInSimulation());
    EXPECT_EQ(copyBox->AttachedRigidBody(), copyBody);
    EXPECT_EQ(copySphere->AttachedRigidBody(), copyBody);
    EXPECT_EQ(sphere->AttachedRigidBody(), body);
}

}  // namespace
}  // namespace cubeisles::test
