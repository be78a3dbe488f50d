// The form's behaviour without a toolkit: what the window does on every action of the
// user and tick of its timer, told to a skin through FormView (form_view.h). The Qt
// window TForm1 and the Windows window are skins over it; neither decides anything of
// its own.
//
// The presenter owns the program's one model object and keeps its choices in step with
// the radio groups. The window opens with a population whose seed it shows, and the
// first Start plays that one (unless a seed is fixed); the map box's lost picture is
// redrawn as it was, not set up afresh. Start sets up a fresh population and starts
// the timer; each tick plays what the pace makes due (LiveRun over run::RoundStepper) and shows a frame
// (the counters Edit1 and Edit2 brought up to date, the boxes' changed areas shown);
// the wait before the next tick is the presenter's. While a run or a replay plays, the
// groups and Start are disabled and Stop enabled, and once it ends Start has the focus
// again (End stays the default button); Stop (or Esc, which the skin routes
// here) ends a run after its round as a stop rule would, and a replay where it stands;
// closing the window abandons a run at once.
//
// Every run is recorded (run::RunHistory). Once it has ended, the round control can be
// moved over its rounds (RoundScrubber) and shows the chosen one, Replay plays it again
// from the record alone on the same timer (RunReplay), and the saves write the picture
// (also before any run), the movie and the whole-run chart. The memo's lines are the
// run's log lines, with the decimal separator of the user's locale.
//
// Painting (PaintTool): with a brush chosen, a press and drag on the map between runs
// paints the population shown (before the first run the opening one, later the round
// looked back at) and its fixed agents, which the map, the monitors and the decision then
// show. Start (or Continue from here) plays the painting as the runner plays --initial
// and --fixed, the run's seed drawn as for any Start; the run's records name the
// painting by its saved files or, unsaved, by its digests. Moving the round control,
// Replay, Clear paint and settings it no longer fits drop it.
//
// Drawing: the views (view::) draw on the view's canvases (map 400 x 400, cells of 8
// pixels, column x and row y 1 .. 50; chart 251 x 352), and each draw marks what it
// changed.
//
// Memory running out (std::bad_alloc) is caught where the toolkit calls in (Start, the
// timer's tick, Replay, the round control, the saves), never let through its event
// loop: a run or replay stops where it stands, keeping what the boxes show, and the memo
// and a warning tell what ran out; a save tells which file it could not write and why,
// as a failed write does.
#pragma once

#include "model/explain.h"
#include "model/model_state.h"
#include "model/structure.h"
#include "platform/out_of_memory.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "ui/form_view.h"
#include "ui/live_run.h"
#include "ui/paint_tool.h"
#include "ui/round_scrubber.h"
#include "ui/run_replay.h"
#include "run/typed_settings.h"
#include "view/workbench_boxes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class FormPresenter : public run::RunDisplay {
public:
    // seed: a fixed seed for every set-up (--seed), else each set-up seeds from the clock.
    // Selects the groups' opening items and the watching pace, and enables what can be
    // used; draws nothing (the skin calls PaintB1 once its boxes exist).
    FormPresenter(FormView& view, std::optional<std::uint32_t> seed);

    // The user's actions, forwarded by the skin.
    // Item itemIndex of radio group groupIndex (0 .. 6, the order of model::SettingRows()).
    void ItemChosen(int groupIndex, int itemIndex);
    // Position step of the pace control (0 .. PaceStepCount - 1).
    void PaceChosen(int step);
    // Start (BitBtn1): sets up a fresh population and starts the run's timer.
    void StartClick();
    // End (BitBtn2): closes the window.
    void EndClick();
    // Stop (StopBtn1) and Esc during a run or replay.
    void StopClick();
    // The round control moved by the user to roundNo.
    void RoundChosen(int roundNo);
    void ReplayClick();
    // A save; true when a file was written.
    bool SaveClick(SaveKind kind);
    // The text of a setting edit (SettingEdits()) as the user left it after a keystroke.
    void TextEdited(FormControl edit, const std::string& text);
    // A press on the map box at pixel (px, py): between runs, the agent of that cell on
    // the population shown is explained, and stays explained as the round shown changes;
    // with a painting brush chosen, the stroke starts there instead (PaintTool).
    void MapClicked(int px, int py);
    // The mouse moved to (px, py) with its button held, and let go: a stroke goes on, ends.
    void MapDragged(int px, int py);
    void MapReleased();
    // A click on one of PaintButtons(): a brush chosen, Continue from here, Save
    // painted (true when saved), Clear paint.
    bool PaintButtonClick(FormControl button);
    // The timer's tick.
    void TimerTick();
    // The window closes: a run under way is abandoned.
    void WindowClosing();
    // Whether the map box's lost picture may be redrawn by PaintB1 (not while a run or
    // replay shows its own picture).
    bool MayRepaint() const { return !Busy(); }

    // Takes the settings for the next runs and selects the item of every radio group
    // that shows its value; a group whose value is none of its items has none selected.
    void SelectChoices(const model::Settings& settings);

    // The form's methods.
    // Set-up of a fresh population from the current choices.
    void DefaultValues();
    // The map box's paint handler. The first time: set-up of the opening population,
    // map background, all cells and the empty chart frame, shown at once. Later (the
    // box's picture lost between runs): what the window showed, drawn again, no fresh
    // population (ShowWhatIsShown).
    void PaintB1();
    void StrategyMap();
    void DrawMap();
    void DrawMapCell(int x, int y);
    void ProcessFrame();
    void DrawProcess(int iRound);
    // Round roundNo (0 ..) of the recorded run: its population on the map, the chart as
    // it stood at the end of that round, the round in Edit1.
    void ShowRecordedRound(int roundNo);

    model::Model& Model() { return ModelState; }
    const model::Model& Model() const { return ModelState; }
    void SetPaceClock(LiveRun::Clock clock) { Live.SetClock(std::move(clock)); }
    // From Start until the run has ended (or was abandoned).
    bool Running() const { return Live.Running(); }
    bool Replaying() const { return Replay.Active(); }
    bool Busy() const { return Running() || Replaying(); }
    // The run played last: set once it has ended.
    const std::optional<run::RunOutcome>& LastOutcome() const { return Outcome; }
    // The seed the last set-up drew its population from.
    std::uint32_t LastSetUpSeed() const { return SetUpSeed; }
    // The record of the last run (empty before the first).
    const run::RunHistory& History() const { return Record; }
    const RoundScrubber& Scrubber() const { return Scrub; }
    // The run a saved file shows: the recorded one, or before any run the set-up's.
    SavedRun SavedRunShown() const;
    // The problem with the setting edits' texts, if any (shown in SettingsNote1).
    const std::optional<std::string>& TypedProblem() const { return Typed.Problem; }
    // The decision explained in the decision box, if any, and the round it was taken at.
    const std::optional<model::DecisionExplained>& Explained() const { return Decision; }
    int ExplainedRound() const { return DecisionRound; }
    // What the monitors show.
    const view::MonitorFigures& Monitors() const { return MonitorShown; }
    // The painting under way, if any (Holds()), and what the last run was given.
    const PaintTool& Painting() const { return Paint; }
    const run::RunInputs& RecordedInputs() const { return RecordInputs; }

    // run::RunDisplay
    void ShowSetUp(const model::Model& m) override;
    void ShowRound(int roundNo) override;
    void ShowPosition(int pos) override;
    void ShowCell(const model::Model& m, int x, int y) override;
    void ShowRoundBand(const model::Model& m, int roundNo) override;
    void AppendLogLine(const std::string& line) override;
    void ShowRoundFigures(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes,
                          double entropy) override;

private:
    // Enables what can be used now: nothing of the run's settings while a run or a
    // replay plays; the looking back once a run is recorded.
    void UpdateControls();
    void RunTick();
    void RunEnded();
    void ShowWhatIsShown();
    void FitCounters();
    void GiveBackFocus();
    void ReplayShows(int roundNo);
    void ReplayEnded(int roundShown);
    // Brings the counters and the memo up to date and shows what the views changed.
    void ShowFrame();
    // The run's log lines not yet in the memo, added.
    void ShowLogLines();
    void ShowSeed(std::uint32_t seed);
    void Changed(FormBox box);
    // After a std::bad_alloc from Work: what was under way stops, and the user is told.
    void RanOutOfMemory();
    // Takes settings for the next runs (the world's included): the counters' room, the
    // opening population before the first run, the title.
    void TakeSettings(const model::Settings& settings);
    void ShowTypedTexts();
    // Reads the setting edits' texts and takes what they say where every one reads.
    void TakeTyped();
    // The population the map shows (agent order) and the settings it was set up with.
    std::vector<std::uint8_t> ShownCells();
    model::Settings ShownChoice() const;
    void ShowMonitors(const view::MonitorFigures& figures);
    // The agent clicked on the population shown, explained and outlined; or the box's
    // invitation where none is.
    void ExplainShown();

    // Painting: the painted population on the map (fixed agents marked), the monitors,
    // the decision and the chart of the round painted on; the note under the brushes.
    void ShowPainted();
    void ShowPaintNote();
    void PaintChanged(const std::vector<Cell>& cells);
    // The painting is dropped where settings no longer fit it.
    void KeepPaintingIfItFits();
    bool SavePainted();
    // The fixed agents of the population shown (agent order; empty for none).
    std::span<const std::uint8_t> ShownMask() const;

    FormView& View;
    model::Model ModelState;
    LiveRun Live;
    RoundScrubber Scrub;
    RunReplay Replay;
    std::optional<run::RunOutcome> Outcome;
    std::uint32_t SetUpSeed = 0;
    run::RunHistory Record;
    bool OpeningSetUp = false;  // PaintB1 has set up the opening population
    model::Settings SetUpChoice;  // the choices the population shown was set up with
    bool Played = false;        // a Start since the window opened
    int RoundShown = 0;
    int PositionShown = 0;
    struct TypedState {
        run::TypedSettings Texts;
        std::optional<std::string> Problem;
    } Typed;
    model::StructureCounter Counter;
    view::MonitorFigures MonitorShown;
    std::optional<std::pair<int, int>> Inspected;  // the agent clicked: column, row
    std::optional<model::DecisionExplained> Decision;
    int DecisionRound = 0;
    // The run's log lines since the last frame: the memo takes them all at once.
    std::vector<std::string> LogLinesDue;
    PaintTool Paint;
    // What the next Start or the run under way was given (a copy of the painting), and
    // what the recorded run was given: its fixed agents, its records' names for them.
    std::vector<std::uint8_t> StartGrid;
    std::vector<std::uint8_t> RecordMask;
    run::RunInputs StartInputs;
    run::RunInputs RecordInputs;
    platform::WorkInHand Work;  // what Start and the ticks are doing, for an out-of-memory
};

}  // namespace ui
