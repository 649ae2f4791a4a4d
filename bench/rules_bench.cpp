// Random legal games on the Ludo rules alone: roll, offer, pick one offered token at random,
// plan and apply the move, follow the turn, on the boards of two to six colours. Reports moves
// per second on one core.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "rules/LudoRules.h"
#include "boards/PlayArea_5_PL.h"

namespace {

// A small fast generator so the bench measures the rules, not the random source.
class XorShift : public ludo::RandomSource {
public:
    explicit XorShift(uint64_t seed) : x_(seed | 1) {}
    int nextInt(int min, int max) override {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 7;
        x_ ^= x_ << 17;
        const uint32_t span = static_cast<uint32_t>(max - min + 1);
        return min + static_cast<int>((static_cast<uint64_t>(static_cast<uint32_t>(x_)) * span) >> 32);
    }

private:
    uint64_t x_;
};

// Plays one game to its end; returns the number of moves made.
int64_t playGame(const ludo::BoardDescription& board, const bool playing[ludo::kSlots], int players, XorShift& random) {
    ludo::GameState state;
    ludo::startGame(state, board, playing, players, random);
    int64_t moves = 0;
    while (!state.isGameOver) {
        const int dice = ludo::rollDice(state, random);
        const int offered = ludo::offerTokens(state, dice);
        if (offered == 0) {
            ludo::passTurn(state);
            continue;
        }
        int choices[ludo::kTokens];
        int count = 0;
        for (int k = 1; k <= ludo::kTokens; ++k) {
            if (offered & (1 << k)) choices[count++] = k;
        }
        const int token = count == 1 ? choices[0] : choices[random.nextInt(0, count - 1)];
        const ludo::MovePlan plan = ludo::planMove(board, state, state.currentPlayer, token, dice);
        ludo::applyMove(state, plan);
        ++moves;
        if (plan.after != ludo::AfterMove::RollAgain) ludo::passTurn(state);
    }
    return moves;
}

const ludo::BoardDescription& boardFor(int colours) {
    static const ludo::BoardDescription five = PlayArea_5_PL::starBoard(5);
    static const ludo::BoardDescription six = PlayArea_5_PL::starBoard(6);
    return colours == 5 ? five : colours == 6 ? six : ludo::fourColourBoard();
}

void BM_RandomGames(benchmark::State& bench, int colours) {
    const ludo::BoardDescription& board = boardFor(colours);
    bool playing[ludo::kSlots] = {};
    if (colours == 2) {
        playing[1] = playing[3] = true;
    } else {
        for (int c = 1; c <= colours; ++c) playing[c] = true;
    }
    XorShift random(0x9E3779B97F4A7C15ULL);
    int64_t moves = 0;
    for (auto _ : bench) {
        moves += playGame(board, playing, colours, random);
    }
    bench.counters["moves_per_second"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    bench.counters["moves_per_game"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK_CAPTURE(BM_RandomGames, two_colours, 2);
BENCHMARK_CAPTURE(BM_RandomGames, four_colours, 4);
BENCHMARK_CAPTURE(BM_RandomGames, five_colours, 5);
BENCHMARK_CAPTURE(BM_RandomGames, six_colours, 6);

BENCHMARK_MAIN();
