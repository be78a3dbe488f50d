// Rounds per second of seeded runs played through the run driver with a silent display:
// the same figure for the WebAssembly build under node and for the native build, so the
// two can be printed side by side (script/bench-web). Arguments: seed, runs (default 7, 3).
// The opening choices, 500 rounds at most; prints "rounds/s: R (N rounds in S s)".
#include "model/choices.h"
#include "model/model_state.h"
#include "run/run_driver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    const std::uint32_t seed = argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 7;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    auto m = std::make_unique<model::Model>();
    m->Choice = model::OpeningChoices();
    m->Random.SetFixedSeed(seed);
    run::SilentDisplay display;
    long long rounds = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < runs; ++r)
        rounds += run::PlayRun(*m, display, '.').Rounds;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("rounds/s: %.1f (%lld rounds in %.2f s)\n", static_cast<double>(rounds) / seconds, rounds, seconds);
    return 0;
}
