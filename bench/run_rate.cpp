// Rounds per second of seeded runs played through the run driver with a silent display:
// the same program built natively (bench_run_rate) and for WebAssembly under node
// (build-web/web/web_run_rate.js), printed side by side by script/bench-web.
// Arguments: seed, runs (default 17, 3).
// A run that goes on for many rounds: two dimensions, "Low Corr", "d^2", "Distance Par" 2,
// threshold 1.0 (tavrel --dims 2 --dist2 low --impact d2 --distance-par 2 --threshold 1.0).
// Prints "rounds/s: R (N rounds in S s)".
#include "model/settings.h"
#include "model/model_state.h"
#include "run/run_driver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    const std::uint32_t seed = argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 17;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    auto m = std::make_unique<model::Model>();
    m->Choice = model::OpeningSettings();
    m->Choice.DimSize = model::item::DimSizeTwo;
    m->Choice.Dist2 = model::item::LowCorr;
    m->Choice.Impact = model::item::ImpactSquare;
    m->Choice.DistancePar = 3;
    m->Choice.Threshold = 1000000;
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
