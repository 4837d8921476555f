#include "platform/ui/Ui.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiText.h"

namespace cubeisles {

Canvas* Ui::CreateCanvas(const std::string& name, int sortingOrder) {
    GameObject* o = GameObject::Create(name);
    o->AddComponent<RectNode>();
    Canvas* canvas = o->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    return canvas;
}

RectNode* Ui::CreateNode(const std::string& name, RectNode* parent) {
    GameObject* o = GameObject::Create(name, parent ? parent->GetGameObject() : nullptr);
    return o->AddComponent<RectNode>();
}

RectNode* Ui::CreateSafeArea(Canvas* canvas) {
    RectNode* node = CreateNode("SafeArea", canvas->Node());
    const float m = UiStyle::SafeMargin;
    node->Stretch(m, m, m, m);
    return node;
}

UiImage* Ui::CreateImage(const std::string& name, RectNode* parent, Color color, Vector2 size,
                         float cornerRadius) {
    RectNode* node = CreateNode(name, parent);
    node->SetSize(size);
    UiImage* image = node->GetGameObject()->AddComponent<UiImage>();
    image->SetColor(color);
    image->SetCornerRadius(cornerRadius);
    return image;
}

UiText* Ui::CreateText(const std::string& name, RectNode* parent, const std::string& text, float size,
                       Color color, UiAlign align) {
    RectNode* node = CreateNode(name, parent);
    UiText* t = node->GetGameObject()->AddComponent<UiText>();
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(align);
    t->SetText(text);
    const Vector2 pref = t->PreferredSize();
    node->SetSize({pref.x, pref.y});
    return t;
}

Button* Ui::CreatePillButton(const std::string& name, RectNode* parent, const std::string& label, Color face,
                             Color edge, Vector2 size) {
    UiImage* image = CreateImage(name, parent, face, size);
    image->SetPill();
    // A lighter top gives the face some roundness; the lip under it is what makes it read as a button.
    const Color top{std::min(1.0f, face.r * 1.12f + 0.04f), std::min(1.0f, face.g * 1.12f + 0.04f),
                    std::min(1.0f, face.b * 1.12f + 0.04f), face.a};
    image->SetGradient(top, face);
    image->SetBottomEdge(size.y * 0.09f, edge);
    image->SetShadow(Color{0.05f, 0.07f, 0.16f, 0.28f}, {0, -size.y * 0.12f}, size.y * 0.12f);
    RectNode* node = image->GetGameObject()->GetComponent<RectNode>();
    Button* button = node->GetGameObject()->AddComponent<Button>();

    UiText* text = CreateText("Label", node, label, size.y * 0.42f, UiStyle::TextWhite);
    text->GetGameObject()->GetComponent<RectNode>()->Stretch(size.y * 0.3f, 0, size.y * 0.3f, 0);
    text->SetBestFit(true);
    text->SetShadow(Color{edge.r * 0.55f, edge.g * 0.55f, edge.b * 0.55f, 0.75f}, {0, -size.y * 0.035f},
                    size.y * 0.02f);
    return button;
}

UiImage* Ui::CreateCard(const std::string& name, RectNode* parent, Vector2 size) {
    UiImage* card = CreateImage(name, parent, UiStyle::CardWhite, size, 56);
    card->SetShadow(Color{0.04f, 0.05f, 0.14f, 0.35f}, {0, -18}, 40);
    return card;
}

InputBlocker* Ui::CreateBlocker(const std::string& name, RectNode* parent, Color dim) {
    RectNode* node = CreateNode(name, parent);
    node->Stretch();
    if (dim.a > 0) node->GetGameObject()->AddComponent<UiImage>()->SetColor(dim);
    return node->GetGameObject()->AddComponent<InputBlocker>();
}

UiText* Ui::ButtonLabel(const Button& button) {
    GameObject* label = button.GetGameObject()->FindChild("Label");
    return label ? label->GetComponent<UiText>() : nullptr;
}

}  // namespace cubeisles
