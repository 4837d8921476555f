#include "game/screens/CrystalAmountElement.h"

#include "platform/core/ReferenceMap.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiText.h"

namespace cubeisles {

void CrystalAmountElement::RemapReferences(const ReferenceMap& copies) {
    copies.Remap(_text);
    copies.Remap(_originalRectTransform);
    copies.Remap(_fakeRectTransform);
}

QorNumber& CrystalAmountElement::QorNumber() {
    if (!_qorNumber)
        _qorNumber = std::make_unique<cubeisles::QorNumber>(_text.Get(), kIncreaseTime, kDecreaseTime,
                                                            kUpdateInterval);
    // The text may be wired after the number was first asked for.
    _qorNumber->NumberText = _text.Get();
    return *_qorNumber;
}

void CrystalAmountElement::SetCurrent(std::int64_t current) {
    QorNumber().SetCurrent(current);
}

void CrystalAmountElement::OnEnable() {
    QorNumber().ClearAllAnimations();
}

void CrystalAmountElement::Update() {
    QorNumber().Update();
    FollowOriginal();
}

void CrystalAmountElement::FollowOriginal() {
    RectNode* original = _originalRectTransform.Get();
    RectNode* fake = _fakeRectTransform.Get();
    if (!original || !fake || original == fake) return;
    RectNode* parent = fake->ParentNode();
    if (!parent) return;
    // Anchored at its parent's pivot, the proxy's position is in the parent's local units, which is
    // exactly what ScreenToLocal gives for the original's pivot on screen.
    fake->SetIgnoreLayout(true);
    fake->SetAnchor(parent->Pivot());
    fake->SetPivot(original->Pivot());
    fake->SetPosition(parent->ScreenToLocal(original->ScreenPoint(original->Pivot())));
    fake->SetSize(original->Size());
}

}  // namespace cubeisles
