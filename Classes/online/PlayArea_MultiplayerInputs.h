// What the waiting room hands the online board. PlayArea_Multiplayer::createScene() reads, once,
// when the board is created:
// - TotalNoPlayer: the seats of the match, 2 or 4, robots included;
// - isPlayerEnable[1..4]: set for seats 1..TotalNoPlayer, clear above;
// - Player_name_color_wice[s]: the seat's name (online, colour index s is seat s);
// - NetworkLogic::players[s], s = 1..TotalNoPlayer: the seat's record, a room member's published
//   profile or a robot made on this device (isRobot set, playerNr = s);
// - NetworkLogic::localPlayerNr: the local seat, with the room joined and closed to newcomers;
// - multiPlayerSelectedColor and LobbyEntryIndex, as the online setup screen left them.
// The board keeps its own copy of the seat globals and restores them on the way out.
#pragma once

namespace online_board {

// The seat globals for a match of `seats` seats: seats 1..seats take part, named from
// Player_name[s]; seats above are off. `seats` outside 2..4 is refused (returns false).
bool setSeatsForBoard(int seats);

}  // namespace online_board
