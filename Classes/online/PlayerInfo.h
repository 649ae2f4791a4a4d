// The records the multiplayer layer exchanges with the online scenes: a member's published profile,
// the play state of one seat of the online board, and a room as the debug menus show it.
#pragma once
#include <string>

struct PlayerInfo {
    bool isRobot = false;
    std::string platform;  // the service-level name; empty for robots
    std::string userId;
    int playerNr = 0;      // also the seat
    std::string playerName;
    std::string photo;     // base64 of the picture file's bytes
    int country = 0;
    int coin = 0;
    int LodoMultiplayerWin = 0;
    int LodoMultiplayerLose = 0;
    int LodoComputerWin = 0;
    int LodoComputerLose = 0;
    int SnakeMultiplayerWin = 0;
    int SnakeMultiplayerLose = 0;
    int SnakeComputerWin = 0;
    int SnakeComputerLose = 0;
};

// Entries 1..4 of the arrays are tokens 1..4; the others carry nothing.
struct PlayerPlayInfo {
    int cookery_current[10] = {};
    int cookery_tag[10] = {};
    bool isOneTimeGoOut = false;
    bool isPlayerEnable = false;
    int playerWinSequence = 0;
    bool isCompleteGame = false;
    int playerLife = 0;
    bool isLeaveGame = false;
    bool isLifeFinish = false;
};

struct RoomInfo {
    std::string name;
    int maxPlayers = 0;
    int playerCount = 0;
    bool isOpen = false;
};
