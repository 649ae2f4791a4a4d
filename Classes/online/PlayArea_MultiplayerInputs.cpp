/*
 * Writes the shared seat globals for a match, or leaves them untouched when the count is refused.
 */
#include "online/PlayArea_MultiplayerInputs.h"

#include "shell/GameGlobals.h"
#include "engine/base/Log.h"

namespace online_board {

bool setSeatsForBoard(int seats) {
    if (seats < 2 || seats > 4) {
        engine::log("Online board: refused a match of %d seats", seats);
        return false;
    }
    TotalNoPlayer = seats;
    for (int s = 1; s <= 4; ++s) {
        // With 2 seats, seats 3 and 4 go off and lose their names.
        isPlayerEnable[s] = s <= seats;
        Player_name_color_wice[s] = s <= seats ? Player_name[s] : std::string();
    }
    return true;
}

}  // namespace online_board
