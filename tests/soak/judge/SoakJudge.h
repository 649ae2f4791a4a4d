// The soak's judge: the turn starts the devices logged ("Online board turn N act A seat S: board"),
// checked against the rules and against each other.
// - The witness (a device never cut) starts each turn one act after the one before, or at the
//   same act when the seat with the turn was removed before it rolled; and each turn's board and
//   seat follow from the turn before by the rules: one roll of that seat moving one token or none,
//   the same seat again after a six, a capture or a token home (never a third six), else the next
//   seat still playing. A fault every device shares shows here.
// - Every other device starts only turns the witness started (the same act, seat and board), each
//   once, in the witness's order, skipping none except over a restore (it then takes the room's
//   board). Turns it showed while cut off, before its restore, are not judged; those the witness
//   also started count as shown.
#pragma once
#include <string>
#include <vector>

namespace soakjudge {

struct TurnStart {
    int act = 0;
    int seat = 0;
    std::string board;          // "seat S: position/tag ... | ..." as logged, the same on every device that agrees
    double time = 0;            // game seconds, for the report
    bool offline = false;       // shown while cut off or before the restore that followed
    bool afterRestore = false;  // the first turn after the device took the room's board
};

// False when `line` is not a turn start.
bool parseTurnLine(const std::string& line, TurnStart& out);

// What broke, at which of the judged device's turns (0-based); empty `what` when all held.
struct Finding {
    size_t turn = 0;
    std::string what;
    bool found() const { return !what.empty(); }
};

Finding checkWitness(const std::vector<TurnStart>& witness);
Finding checkDevice(const std::vector<TurnStart>& witness, const std::vector<TurnStart>& mine);

}  // namespace soakjudge
