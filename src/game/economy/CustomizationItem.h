#pragma once
// One skin of the catalogue, as authored in content/skins/skins.json: its id (the value stored in the
// player record), its weight in draws, and the pictures that show it (a thumbnail for lists and popups,
// an equirectangular texture for the ball). Read-only while the game runs.

#include <string>

#include "game/economy/IWeighted.h"
#include "platform/core/Math.h"

namespace cubeisles {

/// What the screens need of a catalogue entry.
class ICustomizationItemModel {
public:
    virtual ~ICustomizationItemModel() = default;
    virtual int Id() const = 0;
    /// Path of the thumbnail, relative to the skins folder.
    virtual const std::string& Thumbnail() const = 0;
};

class CustomizationItem : public ICustomizationItemModel, public IWeighted {
public:
    CustomizationItem() = default;
    CustomizationItem(int id, float probability, std::string thumbnail, std::string texture,
                      std::string name = {}, cubeisles::Color color = {})
        : _id(id),
          _probability(probability),
          _thumbnail(std::move(thumbnail)),
          _texture(std::move(texture)),
          _name(std::move(name)),
          _color(color) {}

    int Id() const override { return _id; }
    float Weight() const override { return _probability; }
    const std::string& Thumbnail() const override { return _thumbnail; }
    /// Path of the ball texture, relative to the skins folder.
    const std::string& Texture() const { return _texture; }
    /// The skin's display name.
    const std::string& Name() const { return _name; }
    /// The skin's main colour: what a screen draws when its thumbnail cannot be read.
    cubeisles::Color Color() const { return _color; }

private:
    int _id = 0;
    float _probability = 1;
    std::string _thumbnail;
    std::string _texture;
    std::string _name;
    cubeisles::Color _color{1, 1, 1, 1};
};

}  // namespace cubeisles
