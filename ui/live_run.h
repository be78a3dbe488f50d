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
// the same log, the same rounds' bands. At every pace but the fastest the same cells are
// shown in the same order, each right after its visit, so that a person watching sees
// the decisions one by one. At the fastest pace a frame shows many rounds' visits, and
// drawing each of them would cost more than the visit itself: a visit that changed its
// cell's strategy (from the one last shown) only notes the cell, and at the tick's end
// each noted cell whose strategy still differs is shown once. The frame then shows what
// cell-by-cell drawing would have left (a cell's colour is its strategy's). A tick cut
// short by an exception shows nothing more, so the boxes keep what they showed. The
// clock is passed in, so that tests can move time by hand.
#pragma once

#include "model/model_state.h"
#include "run/run_driver.h"
#include "ui/pace.h"
#include "view/held_cells.h"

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
    // still under way is dropped as it stands. With a given grid the run starts from it
    // (run::PlayRun's givenGrid), read before Begin returns.
    void Begin(model::Model& m, run::RunDisplay& display, char decimalSeparator, run::RunHistory* history,
               std::span<const std::uint8_t> givenGrid = {});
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
    // The skin's display, with the stop asked for here added to its own, and the cells
    // of the fastest pace held back for the tick's end.
    class PacedDisplay : public run::RunDisplay {
    public:
        explicit PacedDisplay(const bool& stop) : Stop(stop) {}
        run::RunDisplay* Shown = nullptr;
        // Whether cells are held back (the fastest pace) or shown at their visit.
        bool HoldCells = false;

        // Shows each cell held back whose strategy differs from the one shown last.
        void ShowHeldCells(const model::Model& m);

        void ShowSetUp(const model::Model& m) override;
        void ShowRound(int roundNo) override { Shown->ShowRound(roundNo); }
        void ShowPosition(int pos) override { Shown->ShowPosition(pos); }
        void ShowCell(const model::Model& m, int x, int y) override;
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
        view::HeldCells Cells;
    };

    void Play(std::int64_t visits);

    Clock Now;
    model::Model* M = nullptr;
    RunPacer Pacer;
    PacedDisplay Display{Stop};
    std::optional<run::StartedRun> Run;
    std::int64_t Played = 0;
    bool Stop = false;
};

}  // namespace ui
