/*
 * Looks a skin id up in the current catalogue and dresses the image with its thumbnail, or with a
 * plain colour when a step fails.
 */
#include "game/screens/SkinPicture.h"

#include <filesystem>

#include "game/economy/Customizations.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiStyle.h"

namespace cubeisles {

void SkinPicture::Show(UiImage& image, int skinId) {
    Customizations* economy = Customizations::Current();
    const CustomizationItem* skin = economy ? economy->Catalogue().Find(skinId) : nullptr;
    image.SetPill();
    if (!skin) {
        image.SetSprite(nullptr);
        image.SetColor(UiStyle::Grey);
        return;
    }
    const std::filesystem::path file = economy->Catalogue().Folder / skin->Thumbnail();
    // With an error code the file check returns false instead of throwing, which leads to the
    // colour swatch.
    std::error_code error;
    std::shared_ptr<Sprite> sprite =
        std::filesystem::is_regular_file(file, error) ? Sprite::Load(file.string()) : nullptr;
    // Set even when null, so a reused image loses the former skin's picture.
    image.SetSprite(sprite);
    image.SetColor(sprite ? UiStyle::TextWhite : skin->Color());
}

}  // namespace cubeisles
