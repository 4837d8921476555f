#pragma once
// Text on a UI node in the UI font: size in canvas units, nine-way alignment in the node's rectangle,
// explicit and optional word-wrapped lines, shrink-to-fit, and the two looks of a casual game's type:
// white with a dark outline and soft drop shadow over the world, or plain dark on a card. The node can
// follow the text's size, which is how a counter pill grows with its digits.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/UiAlign.h"
#include "platform/ui/UiGraphic.h"

namespace cubeisles {

class UiFont;
struct AtlasGlyph;

/// The authored text and type of a text graphic, with their defaults (its colour is in its graphic record).
struct UiTextSettings {
    std::string _text;
    float _fontSize = 48;
    UiAlign _align = UiAlign::Center;
    bool _wrap = false;
    float _lineSpacing = 1;
    float _letterSpacing = 0;
    bool _bestFit = false;
    bool _fitWidth = false, _fitHeight = false;
    float _outlineWidth = 0;
    Color _outlineColor{0, 0, 0, 0.6f};
    Color _shadowColor{0, 0, 0, 0};
    Vector2 _shadowOffset{0, -4};
    float _shadowSoftness = 4;
    UiFont* _font = nullptr;  ///< none: the default font
};

class UiText : public UiGraphic, public UiTextSettings {
    CUBEISLES_COMPONENT(UiText)
public:
    using Settings = UiTextSettings;
    using SettingsParent = UiGraphic;

    UiText() = default;

    const std::string& Text() const { return _text; }
    /// UTF-8; "\n" breaks lines.
    void SetText(std::string text);
    /// Em size in canvas units.
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    UiAlign Alignment() const { return _align; }
    void SetAlignment(UiAlign align);
    /// Breaks lines at spaces to fit the rectangle's width.
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap);
    /// Multiplies the font's line height.
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    /// Extra advance after every character, canvas units.
    float LetterSpacing() const { return _letterSpacing; }
    void SetLetterSpacing(float spacing);
    /// Shrinks the text (never grows it) until it fits the rectangle.
    bool BestFit() const { return _bestFit; }
    void SetBestFit(bool fit);
    /// The node's width and/or height follow the text's natural size.
    void SetFitToText(bool width, bool height);
    bool FitsWidth() const { return _fitWidth; }
    bool FitsHeight() const { return _fitHeight; }

    /// A dark ring round every glyph, `width` canvas units wide.
    void SetOutline(Color color, float width);
    void ClearOutline() { _outlineWidth = 0; }
    /// A soft copy of the text under it, moved by `offset` and blurred by `softness` (canvas units).
    void SetShadow(Color color, Vector2 offset, float softness);
    void ClearShadow() { _shadowColor.a = 0; }

    UiFont* Font() const;
    void SetFont(UiFont* font);

    /// Width of the longest line and height of all lines, unwrapped (wrapped at the node's width when
    /// wrapping), at the set font size.
    Vector2 PreferredSize() const override;
    /// Lines of the last layout.
    int LineCount() const { return static_cast<int>(_lineCount); }
    void Populate(UiDrawContext& context, const UiNodeFrame& frame) override;

protected:
    void OnEnable() override;

private:
    struct Placed {
        int Glyph;
        int Line;
        float X, Y;  ///< pen position from the rectangle's top left, canvas units (y up: negative)
        const AtlasGlyph* Cell;
    };

    void Changed();
    void FitNode();
    /// Glyphs and line breaks of the text at the set size; returns the extent and fills `out` when given.
    Vector2 Layout(float maxWidth, std::vector<Placed>* out, std::vector<float>* lineWidths) const;
    void Relayout(Vector2 rectSize);

    // Layout cache, made again when the text, its settings or the rectangle change.
    std::uint64_t _version = 1;
    std::uint64_t _laidVersion = 0;
    Vector2 _laidSize{-1, -1};
    float _fit = 1;  ///< best-fit shrink of the last layout
    std::uint32_t _lineCount = 0;
    std::vector<Placed> _placed;
    std::vector<float> _lineWidths;
    int _cellSize = 0;
    std::uint32_t _cellGeneration = 0;
};

}  // namespace cubeisles
