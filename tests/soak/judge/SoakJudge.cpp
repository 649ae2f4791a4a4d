#include "soak/judge/SoakJudge.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <utility>

#include "rules/LudoRules.h"

namespace soakjudge {

namespace {

constexpr const char* kTurnMark = "Online board turn ";

// The tokens of every seat from a logged board ("seat S: p/t p/t p/t p/t | ..."), as a fresh
// rules state with seat `seat` to roll; false when the text is no board.
bool stateOf(const TurnStart& t, ludo::GameState& st) {
    st = ludo::GameState();
    st.colours = 4;
    st.currentPlayer = t.seat;
    const size_t colon = t.board.find(':');
    if (colon == std::string::npos) return false;
    std::istringstream in(t.board.substr(colon + 1));
    for (int s = 1; s <= 4; ++s) {
        bool removed = false;
        for (int k = 1; k <= ludo::kTokens; ++k) {
            int position = 0, tag = 0;
            char slash = 0;
            if (!(in >> position >> slash >> tag) || slash != '/') return false;
            st.cookery_current[s][k] = position;
            st.cookery_tag[s][k] = tag;
            removed |= tag == ludo::kRemovedTag;
            st.finishedCookery[s] += tag == ludo::kHomeTag;
        }
        std::string bar;
        if (s < 4 && (!(in >> bar) || bar != "|")) return false;
        st.isPlayerEnable[s] = !removed && st.finishedCookery[s] < ludo::kTokens;
        st.TotalNoPlayer += st.isPlayerEnable[s];
    }
    return true;
}

bool removedIn(const ludo::GameState& st, int seat) { return st.cookery_tag[seat][1] == ludo::kRemovedTag; }

bool sameTokens(const ludo::GameState& a, const ludo::GameState& b) {
    for (int s = 1; s <= 4; ++s)
        for (int k = 1; k <= ludo::kTokens; ++k)
            if (a.cookery_current[s][k] != b.cookery_current[s][k] || a.cookery_tag[s][k] != b.cookery_tag[s][k]) return false;
    return true;
}

// The seats removed between two turn starts, taken out of `st` (before or after its roll).
void removeNewlyRemoved(ludo::GameState& st, const ludo::GameState& before, const ludo::GameState& after) {
    for (int s = 1; s <= 4; ++s)
        if (removedIn(after, s) && !removedIn(before, s)) ludo::removeColour(st, s);
}

// Who rolls after `seat`'s roll ended in `st`.
int nextAfter(const ludo::GameState& st, int seat, bool rollAgain) {
    return rollAgain && st.isPlayerEnable[seat] ? seat : ludo::nextPlayer(st, seat);
}

std::string seatText(int seat) { return "seat " + std::to_string(seat); }

}  // namespace

bool parseTurnLine(const std::string& line, TurnStart& out) {
    const size_t at = line.find(kTurnMark);
    if (at == std::string::npos) return false;
    int number = 0, act = 0, seat = 0;
    if (std::sscanf(line.c_str() + at, "Online board turn %d act %d seat %d:", &number, &act, &seat) != 3) return false;
    const size_t board = line.find(" seat ", at);
    out = TurnStart();
    out.act = act;
    out.seat = seat;
    out.board = line.substr(board + 1);
    return true;
}

Finding checkWitness(const std::vector<TurnStart>& witness) {
    // Sixes thrown in a row in the current seat's turn: a third is never drawn.
    int sixes = 0;
    for (size_t k = 1; k < witness.size(); ++k) {
        const TurnStart& prev = witness[k - 1];
        const TurnStart& cur = witness[k];
        ludo::GameState before, after;
        if (!stateOf(prev, before) || !stateOf(cur, after)) return {k, "an unreadable board"};
        const int seat = prev.seat;
        if (cur.act == prev.act) {
            // No roll: the seat with the turn left before it rolled.
            ludo::GameState st = before;
            removeNewlyRemoved(st, before, after);
            if (!removedIn(after, seat) || !sameTokens(st, after))
                return {k, "a turn started at act " + std::to_string(cur.act) + " again without a roll"};
            if (cur.seat != ludo::nextPlayer(st, seat))
                return {k, seatText(cur.seat) + " starts after " + seatText(seat) + " left; the rules give " +
                               seatText(ludo::nextPlayer(st, seat))};
            sixes = 0;
            continue;
        }
        if (cur.act != prev.act + 1)
            return {k, "act " + std::to_string(cur.act) + " follows act " + std::to_string(prev.act)};
        // One roll of `seat`: some value and token (or none) lead from one board to the other.
        std::vector<std::pair<int, int>> explained;  // (value rolled, seat the rules give next)
        ludo::GameState still = before;
        removeNewlyRemoved(still, before, after);
        if (sameTokens(still, after)) {
            bool unmovable = removedIn(after, seat);  // out of lives on this roll
            for (int d = 1; d <= 6; ++d) unmovable |= ludo::movableTokens(before, seat, d) == 0;
            if (unmovable) explained.push_back({0, ludo::nextPlayer(still, seat)});
        }
        for (int d = 1; d <= 6; ++d) {
            if (d == 6 && sixes == 2) continue;  // the third six is drawn again
            for (const bool removalFirst : {false, true}) {
                const ludo::GameState& from = removalFirst ? still : before;
                for (int token = 1; token <= ludo::kTokens; ++token) {
                    const ludo::MovePlan plan = ludo::planMove(ludo::fourColourBoard(), from, seat, token, d);
                    if (!plan.valid) continue;
                    ludo::GameState st = from;
                    ludo::applyMove(st, plan);
                    removeNewlyRemoved(st, before, after);
                    if (sameTokens(st, after)) explained.push_back({d, nextAfter(st, seat, plan.after == ludo::AfterMove::RollAgain)});
                }
            }
        }
        if (explained.empty()) return {k, "no roll of " + seatText(seat) + " leads to this board"};
        bool held = false;
        for (const auto& [d, next] : explained) {
            if (next != cur.seat) continue;
            held = true;
            if (sixes == 2) sixes = 0;
            sixes = next == seat ? sixes + (d == 6) : 0;
            break;
        }
        if (!held)
            return {k, seatText(cur.seat) + " starts after " + seatText(seat) + "'s roll; the rules give " +
                           seatText(explained.front().second)};
    }
    return {};
}

Finding checkDevice(const std::vector<TurnStart>& witness, const std::vector<TurnStart>& mine) {
    std::map<std::pair<int, int>, size_t> where;  // (act, seat) -> the witness's turn
    for (size_t w = 0; w < witness.size(); ++w) where.emplace(std::make_pair(witness[w].act, witness[w].seat), w);
    const int lastAct = witness.empty() ? -1 : witness.back().act;
    long last = -1;  // the witness's turn this device started last
    for (size_t k = 0; k < mine.size(); ++k) {
        const TurnStart& t = mine[k];
        if (t.act > lastAct) return {};  // past the witness's last turn nothing is compared
        const auto found = where.find({t.act, t.seat});
        if (t.offline) {
            // Not judged; but one that the room did have was shown, and is no skip.
            if (found != where.end() && witness[found->second].board == t.board)
                last = std::max(last, static_cast<long>(found->second));
            continue;
        }
        if (found == where.end())
            return {k, seatText(t.seat) + " at act " + std::to_string(t.act) + ", a turn the witness never started"};
        const long w = static_cast<long>(found->second);
        if (witness[w].board != t.board) return {k, "the witness's board \"" + witness[w].board + "\""};
        if (w <= last) return {k, "turn " + std::to_string(w + 1) + " of the witness started again"};
        if (w > last + 1 && !t.afterRestore)
            return {k, "turns " + std::to_string(last + 2) + " to " + std::to_string(w) + " of the witness skipped"};
        last = w;
    }
    return {};
}

}  // namespace soakjudge
