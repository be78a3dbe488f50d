// A whole run in the window at the fastest pace, as Start plays it: the window's timer
// stepping the driver, the map drawn cell by cell, the chart band by band, the counters
// and the memo, with a frame (repaint and input) after every tick of about 20 ms. Drawn
// offscreen unless QT_QPA_PLATFORM says otherwise. Beside it the same run through the driver alone, showing nothing: the two
// rounds-per-second figures for a seed tell what showing the run costs. Fixed seeds:
// every iteration plays the same run; prints the rounds played and the rounds per second.
#include "run/run_driver.h"
#include "ui/qt/Tavrel_demo1a.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void Report(benchmark::State& state, int rounds)
{
    state.counters["rounds"] = rounds;
    state.counters["rounds/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * rounds, benchmark::Counter::kIsRate);
}

void WindowRun(benchmark::State& state)
{
    ui::TForm1 form(static_cast<std::uint32_t>(state.range(0)));
    static_cast<QSlider*>(form.ControlOf(ui::FormControl::PaceBar1))->setValue(ui::PaceStepCount - 1);
    form.show();
    QApplication::processEvents();
    for (auto _ : state) {
        static_cast<QPlainTextEdit*>(form.ControlOf(ui::FormControl::Memo1))->clear();
        static_cast<QPushButton*>(form.ControlOf(ui::FormControl::BitBtn1))->click();
        while (form.Running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    Report(state, form.LastOutcome() ? form.LastOutcome()->Rounds : 0);
}

void DriverRun(benchmark::State& state)
{
    auto m = std::make_unique<model::Model>();
    m->Random.SetFixedSeed(static_cast<std::uint32_t>(state.range(0)));
    run::SilentDisplay display;
    run::RunOutcome outcome;
    for (auto _ : state)
        outcome = run::PlayRun(*m, display, '.');
    Report(state, outcome.Rounds);
}

BENCHMARK(DriverRun)->Arg(7)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowRun)->Arg(7)->Arg(13)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
