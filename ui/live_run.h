// A run played live on the screen, a piece per tick of a timer that the window owns: the
// run's course from Start to its end, without any toolkit, so that every skin of the
// window steps runs alike. The window only owns the timer and the drawing.
//
// Begin sets up a fresh population and shows it. Each Tick then plays the visits that
// the pace makes due by the clock (at the fastest pace, visits for about one frame
// interval of the clock) and returns the wait before the next tick, after which the
// window shows a frame; once the run has ended Tick returns nothing. Between ticks the
// window handles input: AskStop (Stop, Esc) ends the run after the round under way, whose
// rest is then played at once, with "Stopped after round N" and the closing report; a
// new round time takes effect from the visit reached; Abandon (the window closing) ends
// the run where it stands, without closing report.
//
// The run is a run::StartedRun, so for a fixed seed it is the run PlayRun plays:
// the same cells shown in the same order, the same log. The clock is passed in, so that
// tests can move time by hand.
#pragma once

#include "model/model_state.h"
#include "run/run_driver.h"
#include "ui/pace.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace ui {

class LiveRun {
public:
    using Clock = std::function<PaceClock::time_point()>;

    explicit LiveRun(Clock clock = &PaceClock::now);
    void SetClock(Clock clock) { Now = std::move(clock); }

    // A run on m with its current choices, shown through display, its rounds recorded in
    // history where one is given; m, display and history must outlive the run. A run
    // still under way is dropped as it stands.
    void Begin(model::Model& m, run::RunDisplay& display, char decimalSeparator, run::RunHistory* history);
    // Plays what is due now. The wait before the next tick while the run goes on.
    std::optional<Millis> Tick();

    void SetRoundTime(Millis roundTime);
    Millis RoundTime() const { return Pacer.RoundTime(); }
    void AskStop();
    bool StopAsked() const { return Stop; }
    void Abandon();

    bool Running() const { return Run && !Run->Ended(); }
    // The run begun last: the rounds completed so far, and the end rule once it has ended.
    std::optional<run::RunOutcome> Outcome() const;

private:
    // The skin's display, with the stop asked for here added to its own.
    class StopAddingDisplay : public run::RunDisplay {
    public:
        explicit StopAddingDisplay(const bool& stop) : Stop(stop) {}
        run::RunDisplay* Shown = nullptr;

        void ShowSetUp(const model::Model& m) override { Shown->ShowSetUp(m); }
        void ShowRound(int roundNo) override { Shown->ShowRound(roundNo); }
        void ShowPosition(int pos) override { Shown->ShowPosition(pos); }
        void ShowCell(const model::Model& m, int x, int y) override { Shown->ShowCell(m, x, y); }
        void ShowRoundBand(const model::Model& m, int roundNo) override { Shown->ShowRoundBand(m, roundNo); }
        void AppendLogLine(const std::string& line) override { Shown->AppendLogLine(line); }
        void ShowRoundFigures(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes,
                              double entropy) override
        {
            Shown->ShowRoundFigures(m, roundNo, changes, entropy);
        }
        bool StopRequested() override { return Stop || Shown->StopRequested(); }
        bool AbortRequested() override { return Shown->AbortRequested(); }

    private:
        const bool& Stop;
    };

    void Play(std::int64_t visits);

    Clock Now;
    RunPacer Pacer;
    StopAddingDisplay Display{Stop};
    std::optional<run::StartedRun> Run;
    std::int64_t Played = 0;
    bool Stop = false;
};

}  // namespace ui
