// Drawing recipes: each manifest recipe name maps to one function that paints
// a picture of the entry's size from the entry's arguments.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Image.h"
#include "Manifest.h"
#include "Text.h"

namespace artgen {

struct RecipeContext {
    TextPainter& text;
    const std::vector<std::string>& countries;  // flag index -> country name
    const std::vector<std::string>& flags;      // flag index -> its design (flags.txt); index 0 has none
    const std::vector<std::string>& rulePages;  // page text, first line the heading
    std::string error;                          // set by a recipe that cannot draw its picture
};

using PictureRecipe = void (*)(Image&, const ManifestItem&, RecipeContext&);
using RecipeTable = std::map<std::string, PictureRecipe>;

void addUiRecipes(RecipeTable& table);       // panels, plates, buttons, icons, captions
void addGameRecipes(RecipeTable& table);     // tokens, dice, crowns, coins, shines
void addBoardRecipes(RecipeTable& table);    // the four boards and their overlays
void addProfileRecipes(RecipeTable& table);  // flags, avatars, photos and frames
void addScreenRecipes(RecipeTable& table);   // titles, game buttons, wheel, rules, loading

RecipeTable allRecipes();

// Argument helpers.
Color colourArg(const ManifestItem& item, const std::string& key, Color fallback);

// Pieces several recipes draw.
void drawGlyph(Image& img, const std::string& glyph, Vec2 centre, float size, Color color);
// `radius` below 0: rounded in proportion to the panel's height.
void drawPanel(Image& img, Box box, Color fill, Color border, const std::string& title, RecipeContext& ctx,
               float radius = -1);
void drawButton(Image& img, Box box, Color base, const std::string& caption, const std::string& subcaption,
                Vec2 captionAt, float textSize, RecipeContext& ctx);
void drawCoin(Image& img, Vec2 centre, float radius, float turn);  // turn 0..1 spins it once
void drawToken(Image& img, Vec2 base, float width, float height, Color color);
void drawDiceFace(Image& img, Box box, Color body, int face);
void drawStar(Image& img, Vec2 centre, float radius, Color color);
void drawSilhouette(Image& img, Box box, Color skin, Color shirt, Color hair, bool longHair);

}  // namespace artgen
