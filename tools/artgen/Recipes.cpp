/*
 * Gathers the recipes of all five groups into one table by name.
 */
#include "Recipes.h"

namespace artgen {

RecipeTable allRecipes() {
    RecipeTable table;
    addUiRecipes(table);
    addGameRecipes(table);
    addBoardRecipes(table);
    addProfileRecipes(table);
    addScreenRecipes(table);
    return table;
}

}  // namespace artgen
