/*
 * Turns the window's events into changes of the model, the live run, its record and the painting,
 * and draws the outcome back through FormView. Three sources can fill the map, tried in one order
 * wherever the shown cells are read: the painting held, else the recorded round, else the opening
 * population. A single timer drives both a run and a replay, each step naming the wait before the
 * next. Clicks that would start, replay, change settings or paint do nothing while Busy(). Work
 * names the step in hand before memory-hungry work, so that a caught bad_alloc can say what was
 * being done.
 */
#include "ui/form_presenter.h"

#include "model/setup.h"
#include "platform/atomic_file.h"
#include "platform/number_text.h"
#include "run/inspect.h"
#include "run/run_label.h"
#include "ui/recorded_files.h"
#include "view/fixed_marks.h"
#include "view/process_chart.h"
#include "view/recorded_round.h"
#include "view/strategy_map.h"

#include <algorithm>
#include <charconv>
#include <new>

namespace ui {

namespace {

// The number an edit shows; 0 for anything else, as a form reads a counter.
int NumberIn(const std::string& text)
{
    // The whole text must be the number: "12a" parses as 12 but stops at the "a", so it counts as
    // 0. An empty text or a number beyond int gives an error code and also 0.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return value;
}

// StartClick calls this inside its try block, since building the string can itself throw
// bad_alloc.
std::string WorldName(const model::Model& m)
{
    return std::to_string(m.Width()) + "x" + std::to_string(m.Height());
}

// The whole box in its own pixels, from 0, 0, for pictures that are redrawn entirely. The decision
// box is the default case.
FormRect BoxArea(FormBox box)
{
    switch (box) {
    case FormBox::Map: return {0, 0, view::MapWidth, view::MapHeight};
    case FormBox::Chart: return {0, 0, view::ChartBoxWidth, view::ChartBoxHeight};
    case FormBox::Monitor: return {0, 0, view::MonitorBoxWidth, view::MonitorBoxHeight};
    default: return {0, 0, view::DecisionBoxWidth, view::DecisionBoxHeight};
    }
}

}  // namespace

// The order matters: the groups' defaults must be in ModelState.Choice before the typed texts are
// made from it, and the typed texts must exist before they are shown. No population is drawn here;
// PaintB1 does that.
FormPresenter::FormPresenter(FormView& view, std::optional<std::uint32_t> seed)
    : View(view),
      Scrub(view),
      Replay([this](int roundNo) { ReplayShows(roundNo); }, [this](int roundShown) { ReplayEnded(roundShown); })
{
    ModelState.Random.SetFixedSeed(seed);
    // Group i and setting row i belong together, so the item checked and the value in Choice come
    // from the same DefaultIndex and agree from the start.
    for (int i = 0; i < model::RadioGroupCount; ++i) {
        const model::SettingRow& row = model::SettingRows()[static_cast<std::size_t>(i)];
        View.SetChecked(RadioGroupControl(i), row.DefaultIndex);
        ModelState.Choice[row.Id] = model::ValueOfItem(row, row.DefaultIndex);
    }
    // Slider positions run 0 .. PaceStepCount - 1, the same indices PaceChosen accepts. PaceChosen
    // gives Live its round time and the bar its tooltip.
    View.SetSlider(FormControl::PaceBar1, PaceStepCount - 1, WatchingPace);
    PaceChosen(WatchingPace);
    Scrub.Clear();
    Typed.Texts = run::TypedTextsOf(ModelState.Choice, seed);
    ShowTypedTexts();
    // Besides the note this sets which controls are enabled, because ShowPaintNote ends in
    // UpdateControls.
    ShowPaintNote();
    FitCounters();
}

void FormPresenter::ShowTypedTexts()
{
    View.SetText(FormControl::SizeEdit1, Typed.Texts.Size);
    View.SetText(FormControl::RadiusEdit1, Typed.Texts.Radius);
    View.SetText(FormControl::NoiseEdit1, Typed.Texts.Noise);
    View.SetText(FormControl::SeedEdit1, Typed.Texts.Seed);
    View.SetText(FormControl::FixedShareEdit1, Typed.Texts.FixedShare);
    View.SetText(FormControl::FixedStrategyEdit1, Typed.Texts.FixedStrategy);
    // With no problem the note is set to an empty text, which removes an earlier message.
    View.SetText(FormControl::SettingsNote1, Typed.Problem.value_or(""));
}

// Stores the text even when it cannot be read, and then reads all six edits together in TakeTyped.
// An unreadable text stays in Typed with its problem, which keeps Start disabled until it is
// mended.
void FormPresenter::TextEdited(FormControl edit, const std::string& text)
{
    if (Busy())
        return;
    // Worked on as a copy, so that a control that is no setting edit returns with Typed unchanged.
    run::TypedSettings texts = Typed.Texts;
    switch (edit) {
    case FormControl::SizeEdit1: texts.Size = text; break;
    case FormControl::RadiusEdit1: texts.Radius = text; break;
    case FormControl::NoiseEdit1: texts.Noise = text; break;
    case FormControl::SeedEdit1: texts.Seed = text; break;
    case FormControl::FixedShareEdit1: texts.FixedShare = text; break;
    case FormControl::FixedStrategyEdit1: texts.FixedStrategy = text; break;
    default: return;
    }
    Typed.Texts = texts;
    Work.Now("taking the settings typed");
    try {
        TakeTyped();
    } catch (const std::bad_alloc&) {
        RanOutOfMemory();
    }
}

// Reads the edits over the settings now chosen. If one of them has a problem, only the note and
// the enabled controls change: ModelState keeps the last settings and seed that could be read.
void FormPresenter::TakeTyped()
{
    const run::TypedResult read = run::ReadTypedSettings(ModelState.Choice, Typed.Texts);
    Typed.Problem = read.Problem;
    View.SetText(FormControl::SettingsNote1, Typed.Problem.value_or(""));
    // Comes after Typed.Problem is set, because that decides whether Start is enabled, and before
    // the early return, so that a problem disables it too.
    UpdateControls();
    if (read.Problem)
        return;
    // Compared before SetFixedSeed overwrites the old seed; afterwards the two would always be
    // equal.
    const bool seedChanged = read.Seed != ModelState.Random.GetFixedSeed();
    ModelState.Random.SetFixedSeed(read.Seed);
    // TakeSettings redraws the opening population itself, and by then the new seed is in force.
    // The other branch is therefore for a change of seed alone. Emptying the seed edit gives no
    // seed, and the population shown then stays.
    if (read.Choice != ModelState.Choice) {
        TakeSettings(read.Choice);
    } else if (seedChanged && read.Seed && OpeningSetUp && !Played) {
        // The opening population is the one the first Start plays: that of the seed typed.
        DefaultValues();
        ShowWhatIsShown();
    }
}

// Writes the item's value straight into ModelState.Choice, so when TakeTyped compares afterwards
// it finds a difference only if the edits change something beyond the group's choice. Until then
// the population shown keeps being read by SetUpChoice.
void FormPresenter::ItemChosen(int groupIndex, int itemIndex)
{
    // A skin's disabled group takes no click; the settings of a run under way stay.
    if (Busy() || groupIndex < 0 || groupIndex >= model::RadioGroupCount)
        return;
    const model::SettingRow& row = model::SettingRows()[static_cast<std::size_t>(groupIndex)];
    ModelState.Choice[row.Id] = model::ValueOfItem(row, itemIndex);
    FitCounters();
    // Tested here as well as inside KeepPaintingIfItFits, because after the clearing nothing would
    // tell that a painting had been dropped and the map needs drawing again.
    if (Paint.Holds() && !Paint.Fits(ModelState.Choice)) {
        KeepPaintingIfItFits();
        // What was painted over goes back to what it was.
        if (OpeningSetUp)
            ShowWhatIsShown();
    }    // The strategy a fixed share is held at may now be beyond the strategies, or
    // back among them: the edits are read again over the groups' choice.
    TakeTyped();
}

// Each counter as wide as the largest number it can show in play (the round limit,
// the world's agents), never narrower than the form made it. The form's width holds
// the four digits of the form's own limits (2500 agents, 500 rounds): up to four
// digits it stays as the form has it in every skin, whatever a toolkit's measure of
// its margins says, so that both skins open alike.
void FormPresenter::FitCounters()
{
    const model::World world = model::WorldOf(ModelState.Choice);
    // One factor is widened before the multiplication, so the product is made in 64 bits. A 4096 x
    // 4096 world gives 16777216, eight digits.
    const std::pair<FormControl, std::int64_t> largest[] = {
        {FormControl::Edit1, model::MaxRoundsOf(ModelState.Choice)},
        {FormControl::Edit2, static_cast<std::int64_t>(world.Width) * world.Height}};
    for (const auto& [edit, value] : largest) {
        // Starts from the form's own bounds each time, not from the present ones, so a counter
        // widened for a large world shrinks again when a smaller one is chosen.
        FormRect bounds = PlaceOf(edit).Bounds;
        const std::string text = std::to_string(value);
        // A 50 x 50 world has 2500 agents, four digits, and keeps the form's width. A 100 x 100
        // world has 10000, five digits, and takes the width the toolkit asks for, held between the
        // form's width and CounterRoom.
        if (text.size() > 4)
            bounds.Width = std::clamp(View.FitWidth(edit, text), bounds.Width, CounterRoom);
        View.SetBounds(edit, bounds);
    }
}

// Takes a whole set of settings at once, with the groups, the model and the edits brought into
// line in that order. The seed in force is left alone and only written back into its edit.
void FormPresenter::SelectChoices(const model::Settings& settings)
{
    // A value that is none of a group's items (a free round limit or threshold of a
    // sweep's row) leaves that group with no item selected; the run plays the value.
    for (int i = 0; i < model::RadioGroupCount; ++i) {
        const model::SettingRow& row = model::SettingRows()[static_cast<std::size_t>(i)];
        View.SetChecked(RadioGroupControl(i), model::ItemOfValue(row, settings[row.Id]).value_or(-1));
    }
    TakeSettings(settings);
    // The edits are rewritten from the settings just taken, so a problem typed earlier no longer
    // describes them. It must be reset before ShowTypedTexts and UpdateControls, which show the
    // message and hold Start back.
    Typed.Texts = run::TypedTextsOf(settings, ModelState.Random.GetFixedSeed());
    Typed.Problem.reset();
    ShowTypedTexts();
    UpdateControls();
}

// The common path for settings that arrive as a whole, from the edits or from SelectChoices. The
// model takes them first, because the counters, the painting's fit and a new opening population
// are all worked out from ModelState.Choice.
void FormPresenter::TakeSettings(const model::Settings& settings)
{
    model::SetSettings(ModelState, settings);
    FitCounters();
    KeepPaintingIfItFits();
    // The opening population is one of these settings' world, the one the first Start
    // plays.
    if (OpeningSetUp && !Played) {
        // If a painting still fits and is held, ShowWhatIsShown shows that painting and not the
        // population just drawn beneath it.
        DefaultValues();
        ShowWhatIsShown();
    }
    // The radio groups cannot show the world, so a world other than 50 x 50 is named in
    // the title.
    const model::World world = model::WorldOf(settings);
    // A world of 100 x 80 gives "Tavrel 2020 - 100x80"; the default world gives the bare title,
    // which also removes the size of an earlier world.
    std::string title(WindowTitle);
    if (world.Width != model::World{}.Width || world.Height != model::World{}.Height)
        title += " - " + std::to_string(world.Width) + "x" + std::to_string(world.Height);
    View.SetText(FormControl::Form1, title);
}

// A step outside 0 .. PaceStepCount - 1 is ignored. The round time is kept in Live even for a
// replay: ReplayClick passes a function that reads it from there.
void FormPresenter::PaceChosen(int step)
{
    if (step < 0 || step >= PaceStepCount)
        return;
    const PaceStep& pace = PaceSteps()[static_cast<std::size_t>(step)];
    Live.SetRoundTime(pace.RoundTime);
    View.SetHint(FormControl::PaceBar1, pace.Description);
}

void FormPresenter::DefaultValues()
{
    model::DefaultValues(ModelState);
    // Kept with the population, because the grid must go on being read by the settings it was
    // drawn under, even after a group is changed.
    SetUpChoice = ModelState.Choice;
    ShowSeed(ModelState.Random.LastReseed());
}

void FormPresenter::Changed(FormBox box)
{
    View.MarkChanged(box, BoxArea(box));
}

// The first paint draws the opening population and sets OpeningSetUp; later paints show again what
// is there. Until then map clicks do nothing and changes of settings draw no population, so the
// first one is drawn from the settings chosen by that time.
void FormPresenter::PaintB1()
{
    if (!OpeningSetUp) {
        DefaultValues();
        OpeningSetUp = true;
    }
    ShowWhatIsShown();
}

// Returns a copy, so the caller's cells stay valid when the painting or the record is cleared or
// changed afterwards. ShownMask follows the same order of sources, so that the two describe the
// same population.
std::vector<std::uint8_t> FormPresenter::ShownCells()
{
    if (Paint.Holds())
        return {Paint.Cells().begin(), Paint.Cells().end()};
    if (!Record.Empty()) {
        const std::span<const std::uint8_t> cells = Record.Cells(RoundShown);
        return {cells.begin(), cells.end()};
    }
    // Read by the dimensions the population was set up with, as the map shows it.
    model::Model& m = ModelState;
    const int dims = m.Choice.DimSize;
    // Agents(), Torus() and the reading of the grid go by DimSize, so the set-up's value stands in
    // for the chosen one during the copy and the chosen one is put back before returning.
    m.Choice.DimSize = SetUpChoice.DimSize;
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(m.Agents()));
    const model::World& w = m.Torus();
    // Agents are numbered from 1 in both directions; GridIndex turns the pair into a place in the
    // flat vector, which counts from 0.
    for (int y = 1; y <= w.Height; ++y)
        for (int x = 1; x <= w.Width; ++x)
            cells[run::GridIndex(w, x, y)] = model::StrategyOf(m, x, y);
    m.Choice.DimSize = dims;
    return cells;
}

// The settings the population shown was made with, which may differ from those now chosen in the
// groups and edits.
model::Settings FormPresenter::ShownChoice() const
{
    return Record.Empty() ? SetUpChoice : Record.Choice();
}

void FormPresenter::ShowMonitors(const view::MonitorFigures& figures)
{
    MonitorShown = figures;
    view::DrawMonitorBox(View.CanvasOf(FormBox::Monitor), figures, platform::LocaleDecimalSeparator(), MonitorLayout());
    Changed(FormBox::Monitor);
}

// An empty mask means that no agent is fixed. The span points into the painting or RecordMask, so
// it must not be kept across a change of either.
std::span<const std::uint8_t> FormPresenter::ShownMask() const
{
    if (Paint.Holds())
        return Paint.Mask();
    if (!Record.Empty())
        return RecordMask;
    return {};
}

// With a painting brush a click starts a stroke; otherwise it picks the agent to explain. Nothing
// happens before the opening population exists or where the pixel lies on no cell.
void FormPresenter::MapClicked(int px, int py)
{
    if (Busy() || !OpeningSetUp)
        return;
    // Uses the world of the population shown, not of the settings chosen, because the pixel was
    // clicked on the map drawn for that world.
    const model::World world = model::WorldOf(ShownChoice());
    const auto cell = view::CellAtPixel(world, px, py);
    if (!cell)
        return;
    if (Paint.Paints()) {
        try {
            Work.Now("painting the population shown");
            // The first press takes over the population shown together with its fixed agents;
            // later strokes go on with that same painting.
            if (!Paint.Holds()) {
                const std::vector<std::uint8_t> cells = ShownCells();
                const std::span<const std::uint8_t> mask = ShownMask();
                Paint.Take(cells, mask, world, model::StrategyCountOf(ShownChoice()));
            }
            // Only the cells touched are redrawn during a stroke. The monitors, the note and the
            // seed's tooltip are brought up to date in MapReleased.
            PaintChanged(Paint.Press(cell->first, cell->second));
        } catch (const std::bad_alloc&) {
            Paint.Clear();
            RanOutOfMemory();
        }
        return;
    }
    // Remembered beyond this click, so that going to another round explains the same agent there,
    // until a run starts or the world shown no longer has that cell.
    Inspected = cell;
    try {
        Work.Now("explaining an agent's decision");
        ShowWhatIsShown();
    } catch (const std::bad_alloc&) {
        RanOutOfMemory();
    }
}

// Draws the outline on top of the map, so the map must be freshly drawn before this is called;
// otherwise the outline of the agent picked before would remain beside the new one.
void FormPresenter::ExplainShown()
{
    const model::Settings choice = ShownChoice();
    const model::World world = model::WorldOf(choice);
    // An agent picked in a larger world may not exist in this one: (60, 10) is dropped when the
    // world shown is 50 x 50.
    if (Inspected && (Inspected->first > world.Width || Inspected->second > world.Height))
        Inspected.reset();
    if (Inspected) {
        const auto [x, y] = *Inspected;
        Decision = run::ExplainPopulation(choice, ShownCells(), ShownMask(), x, y);
        // Before any run there is no round to name, so the opening population counts as round 0.
        DecisionRound = Record.Empty() ? 0 : RoundShown;
        view::OutlineNeighbourhood(View.CanvasOf(FormBox::Map), world, x, y);
        Changed(FormBox::Map);
    } else {
        Decision.reset();
    }
    view::DrawDecisionBox(View.CanvasOf(FormBox::Decision), Decision, DecisionRound,
                          platform::LocaleDecimalSeparator());
    Changed(FormBox::Decision);
    View.ShowChanges(FormBox::Map);
    View.ShowChanges(FormBox::Decision);
}

// A lost picture comes back as it was: the round of the recorded run the window shows,
// or before any run the opening population. Drawing a fresh one, as a paint handler
// without a record would, put a population that was never played beside the run's
// round, look-back and log, and into a saved picture.
void FormPresenter::ShowWhatIsShown()
{
    if (Paint.Holds()) {
        ShowPainted();
        return;
    }
    if (!Record.Empty()) {
        ShowRecordedRound(RoundShown);
        return;
    }
    // The map reads the grid by the dimensions chosen; a group changed since the set-up
    // must not change how the population shown reads.
    std::swap(ModelState.Choice, SetUpChoice);
    // Drawn between the two swaps, so that the whole of ModelState.Choice, not only its
    // dimensions, is that of the set-up.
    view::PaintB1Map(View.CanvasOf(FormBox::Map), ModelState, View.OuterWidth(), View.OuterHeight());
    std::swap(ModelState.Choice, SetUpChoice);
    Changed(FormBox::Map);
    // No round has been played at this point, so the chart is its empty frame.
    ProcessFrame();
    ShowMonitors(view::FiguresOfGrid(ShownCells(), ModelState.StrategyCount, ModelState.Torus(), Counter));
    View.ShowChanges(FormBox::Map);
    View.ShowChanges(FormBox::Chart);
    View.ShowChanges(FormBox::Monitor);
    ExplainShown();
}

// The background rectangles reach to the window's outer size, beyond the boxes, as
// the views expect.
void FormPresenter::StrategyMap()
{
    view::StrategyMap(View.CanvasOf(FormBox::Map), View.OuterWidth(), View.OuterHeight());
    Changed(FormBox::Map);
}

void FormPresenter::DrawMap()
{
    view::DrawMap(View.CanvasOf(FormBox::Map), ModelState);
    Changed(FormBox::Map);
}

// Marks only the cell's own rectangle, unlike the whole-box drawings, so little is repainted.
// Width and height are asked for each cell by its column and row.
void FormPresenter::DrawMapCell(int x, int y)
{
    view::DrawMapCell(View.CanvasOf(FormBox::Map), ModelState, x, y);
    const view::MapLayout layout = view::MapLayoutOf(ModelState.Torus());
    View.MarkChanged(FormBox::Map, FormRect{view::CellLeft(layout, x), view::CellTop(layout, y),
                                            view::CellWidth(layout, x), view::CellHeight(layout, y)});
}

void FormPresenter::ProcessFrame()
{
    view::ProcessFrame(View.CanvasOf(FormBox::Chart), View.OuterWidth(), View.OuterHeight());
    Changed(FormBox::Chart);
}

void FormPresenter::DrawProcess(int iRound)
{
    view::DrawProcess(View.CanvasOf(FormBox::Chart), ModelState, iRound);
    Changed(FormBox::Chart);
}

// Sets up a run in three stages: the checks that may refuse it, the choice of its starting
// population, and the set-up under Live. The refusals return before anything is cleared, so the
// record and the painting are still there after them.
void FormPresenter::StartClick()
{
    if (Busy())
        return;
    // The first run plays the opening population the window shows, with the seed shown
    // beside it; later runs draw their own (or the fixed seed's).
    const bool playsOpening = !Played && !ModelState.Random.GetFixedSeed();
    // Start is disabled while a problem stands, but Continue also comes through here and stays
    // enabled, so the check is needed as well.
    if (Typed.Problem)
        return;
    // A painting that fits the settings is the population the run starts from, with its
    // fixed agents, as --initial and --fixed give them to the runner; any other run
    // fixes none.
    const bool painted = Paint.Holds() && Paint.Fits(ModelState.Choice);
    // As the runner refuses --fixed-share with --fixed: one source of fixed agents.
    if (painted && ModelState.Choice.FixedShare > 0 &&
        std::ranges::any_of(Paint.Mask(), [](std::uint8_t fixed) { return fixed != 0; })) {
        View.SetText(FormControl::PaintNote1,
                     "The fixed agents come either from the fixed share or from those painted fixed: set Fixed "
                     "to 0, or unfix them.");
        return;
    }
    if (painted) {
        // Copied before the record is cleared and before Paint.Clear below, because Live.Begin
        // needs the start grid and later look-backs need the mask.
        StartGrid.assign(Paint.Cells().begin(), Paint.Cells().end());
        RecordMask.assign(Paint.Mask().begin(), Paint.Mask().end());
        StartInputs = Paint.Inputs();
    } else {
        // An empty grid and an empty mask stand for a run without a painting: nothing is left over
        // from an earlier painted run.
        StartGrid.clear();
        RecordMask.clear();
        StartInputs = {};
    }
    RecordInputs = StartInputs;
    model::SetFixed(ModelState, RecordMask);
    Record.Clear();
    Scrub.Clear();
    // From here on a change of settings or seed no longer draws a new opening population.
    Played = true;
    View.SetText(FormControl::EndLabel1, "");
    Inspected.reset();
    Decision.reset();
    // Named without allocating first, in case the name itself cannot be made.
    Work.Now("setting up a run");
    try {
        Work.Now("setting up a population of the " + WorldName(ModelState) + " world");
        view::DrawDecisionBox(View.CanvasOf(FormBox::Decision), Decision, 0, platform::LocaleDecimalSeparator());
        Changed(FormBox::Decision);
        View.ShowChanges(FormBox::Decision);
        // For the first run the seed shown is fixed just for the set-up, so that Begin draws the
        // very population in the window. It is released right afterwards, and in the catch block
        // too; otherwise later runs would all repeat that seed. No seed of the user's is lost,
        // since playsOpening requires that none was fixed.
        if (playsOpening)
            ModelState.Random.SetFixedSeed(SetUpSeed);
        Live.Begin(ModelState, *this, platform::LocaleDecimalSeparator(), &Record, StartGrid);
        if (playsOpening)
            ModelState.Random.SetFixedSeed(std::nullopt);
        // Cleared only once Begin has succeeded: if memory runs out there, the painting is still
        // held and can be started again.
        Paint.Clear();
        ShowPaintNote();
        Work.Now("keeping every round of the " + WorldName(ModelState) + " world for looking back");
        UpdateControls();
        ShowFrame();
        // The first round is left to the timer, so this handler returns and the window can show
        // the set-up first.
        View.StartTimer(Millis(0));
    } catch (const std::bad_alloc&) {
        if (playsOpening)
            ModelState.Random.SetFixedSeed(std::nullopt);
        // Nothing was played: a part of a record would only hold memory.
        Record.Clear();
        RanOutOfMemory();
    }
}

// Each step starts the timer for the next one with the wait it was given. When a step gives no
// wait, no other is scheduled.
void FormPresenter::TimerTick()
{
    try {
        if (Running()) {
            RunTick();
        } else if (Replaying()) {
            if (const std::optional<Millis> wait = Replay.Step())
                View.StartTimer(*wait);
        }
    } catch (const std::bad_alloc&) {
        RanOutOfMemory();
    }
}

// The run ends where it stands, as when the window closes, so its record is not looked
// back at; the boxes keep what they show.
void FormPresenter::RanOutOfMemory()
{
    // Made first, while Work still names the step that failed; ending the run or the replay below
    // goes through other steps.
    const std::string line = platform::OutOfMemoryLine(Work);
    // The log lines still waiting go to the memo before the line that tells of the stop, so the
    // memo keeps its order.
    ShowLogLines();
    if (Running()) {
        Live.Abandon();
        RunEnded();
    } else if (Replaying()) {
        // Stopping the replay leaves the record in place, so unlike an abandoned run it can still
        // be looked back at.
        Replay.Stop();
    } else {
        View.StopTimer();
        UpdateControls();
        GiveBackFocus();
    }
    View.AppendMemoLine("Stopped: " + line);
    View.ShowWarning("Out of memory", "Stopped: " + line);
}

// Plays one step of the run. A wait means that the run goes on; none means that it is over and its
// outcome can be read.
void FormPresenter::RunTick()
{
    if (const std::optional<Millis> wait = Live.Tick()) {
        ShowFrame();
        View.StartTimer(*wait);
    } else {
        RunEnded();
    }
}

void FormPresenter::RunEnded()
{
    View.StopTimer();
    Outcome = Live.Outcome();
    // Looking back is opened only for a run that ended by a rule of its own and left a record,
    // with the strip standing at the last round. An aborted run gets no look-back.
    if (!Record.Empty() && Outcome && Outcome->Rule != run::EndRule::Aborted)
        Scrub.Release(Record.LastRound(), Record.LastRound());
    View.SetText(FormControl::EndLabel1, Outcome ? run::EndLineOf(*Outcome) : "");
    // Must come before the focus is given back: a control that is still disabled cannot take it.
    UpdateControls();
    GiveBackFocus();
    // Brings out the log lines and pictures of the last step, for which RunTick shows no frame of
    // its own.
    ShowFrame();
}

// Start lost the focus when it was disabled for the run, and the toolkit passed it on
// to End: a Space or Enter would then close the window and the run's look-back with it.
void FormPresenter::GiveBackFocus()
{
    View.SetFocus(FormControl::BitBtn1);
}

// A run is only asked to stop here; RunEnded follows from a later tick. A replay is stopped
// directly.
void FormPresenter::StopClick()
{
    if (Running())
        Live.AskStop();
    else
        Replay.Stop();
}

void FormPresenter::EndClick()
{
    View.CloseWindow();
}

// The window will not wait for another tick, so the run is abandoned and its end handled at once.
void FormPresenter::WindowClosing()
{
    if (Running()) {
        Live.Abandon();
        RunEnded();
    }
}

void FormPresenter::RoundChosen(int roundNo)
{
    // A move that Scrub turns down leaves both the picture and the painting as they are.
    if (!Scrub.Moved(roundNo))
        return;
    // A painting is of the round it was painted on.
    if (Paint.Holds()) {
        Paint.Clear();
        ShowPaintNote();
    }
    try {
        Work.Now("showing a recorded round");
        Work.AtRound(Scrub.Round());
        ShowRecordedRound(Scrub.Round());
    } catch (const std::bad_alloc&) {
        RanOutOfMemory();
    }
}

// Rebuilds the map, the chart and the monitors from the record alone, without touching the model's
// grid. A round outside 0 .. LastRound() draws nothing.
void FormPresenter::ShowRecordedRound(int roundNo)
{
    if (roundNo < 0 || roundNo > Record.LastRound())
        return;
    const int outerWidth = View.OuterWidth();
    const int outerHeight = View.OuterHeight();
    view::DrawRecordedMap(View.CanvasOf(FormBox::Map), Record.Cells(roundNo), outerWidth, outerHeight, Record.World());
    Changed(FormBox::Map);
    // Lets the chart fetch the recorded counts of a round by its number, so that the course of the
    // run can be drawn anew for whichever round is chosen.
    const auto counts = [this](int r) { return view::RecordedCounts(Record.Round(r).Counts); };
    view::DrawRecordedChart(View.CanvasOf(FormBox::Chart), Record.StrategyCount(), counts, roundNo, outerWidth,
                            outerHeight, Record.World().AgentCount());
    Changed(FormBox::Chart);
    view::MonitorFigures figures =
        view::FiguresOfGrid(Record.Cells(roundNo), Record.StrategyCount(), Record.World(), Counter);
    // The entropy recorded in play replaces the one worked out from the grid, so looking back
    // shows the same figure as the run did.
    figures.Entropy = Record.Round(roundNo).Entropy;
    ShowMonitors(figures);
    // Must be set before ExplainShown, which fetches its cells by RoundShown and would otherwise
    // explain the round shown before.
    RoundShown = roundNo;
    View.SetText(FormControl::Edit1, std::to_string(roundNo));
    View.ShowChanges(FormBox::Map);
    View.ShowChanges(FormBox::Chart);
    View.ShowChanges(FormBox::Monitor);
    if (Inspected)
        ExplainShown();
}

void FormPresenter::ReplayClick()
{
    if (Busy() || Record.Empty())
        return;
    Work.Now("replaying the recorded run");
    // A painting held would come before the record wherever the shown cells are read, so it is
    // dropped before the recorded rounds are played.
    Paint.Clear();
    ShowPaintNote();
    try {
        // The pace is passed as a function rather than a value, so that the replay can ask for the
        // present round time as it goes.
        if (const std::optional<Millis> wait = Replay.Start(Record.LastRound(), [this] { return Live.RoundTime(); }))
            View.StartTimer(*wait);
        UpdateControls();
    } catch (const std::bad_alloc&) {
        RanOutOfMemory();
    }
}

void FormPresenter::ReplayShows(int roundNo)
{
    Work.AtRound(roundNo);
    Scrub.Follow(roundNo);
    ShowRecordedRound(roundNo);
}

void FormPresenter::ReplayEnded(int roundShown)
{
    View.StopTimer();
    // The strip stays where the replay stood: stopped at round 120 of 500, it can be moved over
    // the whole run from round 120.
    Scrub.Release(Record.LastRound(), roundShown);
    UpdateControls();
    GiveBackFocus();
}

// After a run these are the record's own settings, seed and inputs, not those since chosen in the
// window. A painting brings its own inputs, because the picture shows it in place of the round.
SavedRun FormPresenter::SavedRunShown() const
{
    SavedRun shown = Record.Empty() ? SavedRun{ModelState.Choice, SetUpSeed, {}}
                                    : SavedRun{Record.Choice(), Record.Seed(), RecordInputs};
    if (Paint.Holds())
        shown.Inputs = Paint.Inputs();
    return shown;
}

// Returns true only when the file was written. A picture can be saved before any run; the movie
// and the chart need a record.
bool FormPresenter::SaveClick(SaveKind kind)
{
    if (kind != SaveKind::Picture && Record.Empty())
        return false;
    SavedRun shown = SavedRunShown();
    // The movie and the chart are of the recorded run, whatever is painted over its round.
    if (kind != SaveKind::Picture)
        shown.Inputs = RecordInputs;
    // The seed goes into the suggested name: with seed 42 a movie is offered as
    // "tavrel-seed42.gif".
    const std::string seed = std::to_string(shown.Seed);
    std::string caption, suggested, filter;
    switch (kind) {
    case SaveKind::Picture:
        caption = "Save picture";
        suggested = "tavrel-seed" + seed + ".png";
        filter = "PNG pictures (*.png)";
        break;
    case SaveKind::Movie:
        caption = "Save movie";
        suggested = "tavrel-seed" + seed + ".gif";
        filter = "GIF movies (*.gif)";
        break;
    case SaveKind::Chart:
        caption = "Save whole-run chart";
        suggested = "tavrel-seed" + seed + "-chart.png";
        filter = "PNG pictures (*.png)";
        break;
    }
    // An empty path means that no file was chosen, which is no failure and gives no warning.
    const std::string path = View.AskSavePath(caption, suggested, filter);
    if (path.empty())
        return false;
    std::optional<std::string> failure;
    try {
        failure = WriteSave(View, kind, shown, Record, path);
    } catch (const std::bad_alloc&) {
        // The file's bytes are freed and the writer's temporary file removed by now.
        const char* made = kind == SaveKind::Movie   ? "making the movie"
                           : kind == SaveKind::Chart ? "making the whole-run chart"
                                                     : "making the picture";
        failure = platform::OutOfMemoryLine(platform::WorkInHand(made));
    }
    if (!failure)
        return true;
    View.ShowWarning(caption, "Could not write " + path + ": " + *failure);
    return false;
}

// Draws the set-up into the boxes but does not bring them to the screen; StartClick does that with
// ShowFrame once Begin has returned.
void FormPresenter::ShowSetUp(const model::Model& m)
{
    StrategyMap();
    DrawMap();
    ProcessFrame();
    SetUpChoice = m.Choice;
    ShowSeed(m.Random.LastReseed());
}

void FormPresenter::ShowRound(int roundNo)
{
    Work.AtRound(roundNo);
    RoundShown = roundNo;
    View.SetText(FormControl::Edit1, std::to_string(roundNo));
}

void FormPresenter::ShowPosition(int pos)
{
    // Only remembered here; ShowFrame writes it to Edit2, so the counter is written at most once a
    // frame.
    PositionShown = pos;
}

void FormPresenter::ShowCell(const model::Model&, int x, int y)
{
    DrawMapCell(x, y);
}

void FormPresenter::ShowRoundBand(const model::Model&, int roundNo)
{
    DrawProcess(roundNo);
}

void FormPresenter::AppendLogLine(const std::string& line)
{
    // Lines are gathered here and handed to the memo together by ShowLogLines, at a frame or when
    // memory runs out.
    LogLinesDue.push_back(line);
}

void FormPresenter::ShowLogLines()
{
    if (LogLinesDue.empty())
        return;
    View.AppendMemoLines(LogLinesDue);
    LogLinesDue.clear();
}

void FormPresenter::ShowRoundFigures(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t>,
                                     double entropy)
{
    Scrub.Follow(roundNo);
    view::MonitorFigures figures;
    figures.StrategyCount = m.StrategyCount;
    figures.Agents = m.Agents();
    // Strategies count from 1, so element 0 of Counts keeps its default.
    for (int s = 1; s <= m.StrategyCount; ++s)
        figures.Counts[static_cast<std::size_t>(s)] = m.StrategyFreq[1][s];
    figures.Entropy = entropy;
    figures.Structure = Counter.Measure(m);
    ShowMonitors(figures);
}

// Everything drawn since the last frame is shown together here. The boxes were only marked as
// changed while the round was played.
void FormPresenter::ShowFrame()
{
    ShowLogLines();
    // The counter is written only when it shows another number, which spares needless repaints. A
    // text that is no number reads as 0 and is replaced. Round 0 is not written here.
    if (RoundShown > 0 && NumberIn(View.TextOf(FormControl::Edit1)) != RoundShown)
        View.SetText(FormControl::Edit1, std::to_string(RoundShown));
    if (PositionShown > 0 && NumberIn(View.TextOf(FormControl::Edit2)) != PositionShown)
        View.SetText(FormControl::Edit2, std::to_string(PositionShown));
    View.ShowChanges(FormBox::Map);
    View.ShowChanges(FormBox::Chart);
    View.ShowChanges(FormBox::Monitor);
}

// Works out every control's state afresh from Busy(), the typed problem, the record and the
// painting, so it can be called after any change of these without regard to the state before.
void FormPresenter::UpdateControls()
{
    const bool busy = Busy();
    for (FormControl group : RadioGroupControls())
        View.SetEnabled(group, !busy);
    for (FormControl edit : SettingEdits())
        View.SetEnabled(edit, !busy);
    View.SetEnabled(FormControl::BitBtn1, !busy && !Typed.Problem);
    View.SetEnabled(FormControl::StopBtn1, busy);
    const bool recorded = !busy && !Record.Empty();
    View.SetEnabled(FormControl::ReplayBtn1, recorded);
    View.SetEnabled(FormControl::SaveMovieBtn1, recorded);
    View.SetEnabled(FormControl::SaveChartBtn1, recorded);
    View.SetEnabled(FormControl::SavePictureBtn1, !busy);
    // Enables the painting's buttons as a group first; the three lines after it then narrow
    // Continue, Save painted and Clear paint to their own conditions, so they must stay below the
    // loop.
    for (FormControl button : PaintButtons())
        View.SetEnabled(button, !busy);
    View.SetEnabled(FormControl::ContinueBtn1, recorded);
    View.SetEnabled(FormControl::SavePaintBtn1, !busy && Paint.Holds());
    View.SetEnabled(FormControl::ClearPaintBtn1, !busy && Paint.Holds());
}

void FormPresenter::ShowSeed(std::uint32_t seed)
{
    // Callers also pass SetUpSeed itself, when only the painting or its file names have changed:
    // the command in the tooltips names those inputs and has to be made again.
    SetUpSeed = seed;
    const std::string number = std::to_string(seed);
    // The runner's command for the run, every setting named, the world included, as in
    // the movies' comment.
    const std::string again =
        run::RunLabel(ModelState.Choice, seed, Paint.Holds() ? Paint.Inputs() : StartInputs) + " plays it again";
    View.SetText(FormControl::SeedLabel1, "Seed " + number);
    View.SetHint(FormControl::SeedLabel1, "The last population was drawn from seed " + number + "; " + again);
    View.SetHint(FormControl::BitBtn1, "Start a run (last set-up: seed " + number + "; " + again + ")");
}

void FormPresenter::PaintChanged(const std::vector<Cell>& cells)
{
    if (cells.empty())
        return;
    platform::Canvas& map = View.CanvasOf(FormBox::Map);
    const model::World& world = Paint.World();
    const view::MapLayout layout = view::MapLayoutOf(world);
    const std::span<const std::uint8_t> painted = Paint.Cells();
    const std::span<const std::uint8_t> mask = Paint.Mask();
    for (const auto& [x, y] : cells) {
        // A cell the layout does not show is still painted in the population; there is just
        // nothing to draw for it.
        if (!view::IsShown(layout, x, y))
            continue;
        const std::size_t n = run::GridIndex(world, x, y);
        view::DrawCell(map, x, y, view::StrategyColorOf(painted[n]), layout);
        // The mark goes on after the cell's colour, which would cover it. An empty mask means that
        // no agent is fixed, so it must not be indexed.
        if (!mask.empty() && mask[n])
            view::MarkFixedCell(map, layout, x, y);
        View.MarkChanged(FormBox::Map, FormRect{view::CellLeft(layout, x), view::CellTop(layout, y),
                                                view::CellWidth(layout, x), view::CellHeight(layout, y)});
    }
    View.ShowChanges(FormBox::Map);
}

void FormPresenter::MapDragged(int px, int py)
{
    // A drag counts only once a press has taken up a painting, so dragging over the map merely to
    // look at agents changes nothing.
    if (Busy() || !Paint.Holds())
        return;
    const auto cell = view::CellAtPixel(Paint.World(), px, py);
    if (!cell)
        return;
    PaintChanged(Paint.Drag(cell->first, cell->second));
}

// Ends the stroke and does what was put off during it: the full redraw with the monitors, the note
// with the new checksum, and the tooltips' command with the new inputs.
void FormPresenter::MapReleased()
{
    if (Busy() || !Paint.Holds())
        return;
    Paint.Release();
    try {
        Work.Now("showing the painted population");
        ShowPainted();
        ShowPaintNote();
        ShowSeed(SetUpSeed);
    } catch (const std::bad_alloc&) {
        RanOutOfMemory();
    }
}

void FormPresenter::ShowPainted()
{
    const model::World& world = Paint.World();
    platform::Canvas& map = View.CanvasOf(FormBox::Map);
    view::DrawRecordedMap(map, Paint.Cells(), View.OuterWidth(), View.OuterHeight(), world);
    // Drawn after the map, which would otherwise cover the marks.
    view::MarkFixedCells(map, world, Paint.Mask());
    Changed(FormBox::Map);
    // The chart as it stood at the round painted on: the frame before any run.
    if (Record.Empty()) {
        ProcessFrame();
    } else {
        const auto counts = [this](int r) { return view::RecordedCounts(Record.Round(r).Counts); };
        view::DrawRecordedChart(View.CanvasOf(FormBox::Chart), Record.StrategyCount(), counts, RoundShown,
                                View.OuterWidth(), View.OuterHeight(), Record.World().AgentCount());
        Changed(FormBox::Chart);
    }
    ShowMonitors(view::FiguresOfGrid(Paint.Cells(), Paint.StrategyCount(), world, Counter));
    View.ShowChanges(FormBox::Map);
    View.ShowChanges(FormBox::Chart);
    View.ShowChanges(FormBox::Monitor);
    ExplainShown();
}

void FormPresenter::ShowPaintNote()
{
    std::string note = "Brush: " + BrushName(Paint.CurrentBrush()) + ". ";
    if (!Paint.Holds()) {
        note += Paint.Paints() ? "Drag over the map to paint the population shown."
                               : "Choose a brush to paint the population shown.";
    } else {
        const run::RunInputs inputs = Paint.Inputs();
        // Twelve of the checksum's 64 hexadecimal digits are enough to tell paintings apart by
        // eye. Inputs().Initial is read without a test, so a painting that is held must supply it.
        note += "Painted (SHA-256 " + inputs.Initial->Sha256.substr(0, 12) + "…), " +
                std::to_string(Paint.FixedCount()) + " fixed; " +
                (inputs.Initial->File.empty() ? std::string("not saved") : "saved as " + inputs.Initial->File) +
                (Record.Empty() ? ". Start plays it." : ". Start or Continue plays it.");
    }
    View.SetText(FormControl::PaintNote1, note);
    // Save painted and Clear paint depend on whether a painting is held, so calling this method
    // after taking or clearing one also sets the buttons right.
    UpdateControls();
}

// A painting that no longer fits the settings is dropped as a whole, not cut or filled to the new
// world.
void FormPresenter::KeepPaintingIfItFits()
{
    if (Paint.Holds() && !Paint.Fits(ModelState.Choice)) {
        Paint.Clear();
        ShowPaintNote();
    }
}

// Returns true only when Continue has started a run or the painting was saved. The brushes and
// Clear paint return false after refreshing the note.
bool FormPresenter::PaintButtonClick(FormControl button)
{
    if (Busy())
        return false;
    switch (button) {
    case FormControl::LookBtn1: Paint.SetBrush({BrushKind::Look, 0}); break;
    case FormControl::PaintBtn1: Paint.SetBrush({BrushKind::Strategy, 1}); break;
    case FormControl::PaintBtn2: Paint.SetBrush({BrushKind::Strategy, 2}); break;
    case FormControl::PaintBtn3: Paint.SetBrush({BrushKind::Strategy, 3}); break;
    case FormControl::PaintBtn4: Paint.SetBrush({BrushKind::Strategy, 4}); break;
    case FormControl::PaintBtn5: Paint.SetBrush({BrushKind::Strategy, 5}); break;
    case FormControl::FixBtn1: Paint.SetBrush({BrushKind::Fix, 0}); break;
    case FormControl::UnfixBtn1: Paint.SetBrush({BrushKind::Unfix, 0}); break;
    case FormControl::ContinueBtn1:
        if (Record.Empty())
            return false;
        // A painting already held is what the run continues from; without one, the recorded round
        // shown is taken, with the agents that were fixed in that run.
        if (!Paint.Holds())
            Paint.Take(Record.Cells(RoundShown), RecordMask, Record.World(), Record.StrategyCount());
        if (!Paint.Fits(ModelState.Choice)) {
            Paint.Clear();
            // Writes the ordinary note and updates the buttons first; the explanation after it
            // then replaces that note and must come second.
            ShowPaintNote();
            View.SetText(FormControl::PaintNote1,
                         "Round " + std::to_string(RoundShown) +
                             " is of another world or more strategies than the settings chosen: choose the run's "
                             "settings to continue from it.");
            return false;
        }
        StartClick();
        // StartClick may have refused or run out of memory, so the answer is whether a run is
        // really under way.
        return Running();
    case FormControl::SavePaintBtn1: return SavePainted();
    case FormControl::ClearPaintBtn1:
        Paint.Clear();
        if (OpeningSetUp)
            ShowWhatIsShown();
        // Comes after the clearing, so that the tooltips' command names the last run's inputs
        // again and not those of the painting.
        ShowSeed(SetUpSeed);
        break;
    default: return false;
    }
    ShowPaintNote();
    return false;
}

// Asks for all the paths before writing anything, so that cancelling the second dialog leaves no
// file behind. The second file is needed only when agents are painted fixed.
bool FormPresenter::SavePainted()
{
    if (!Paint.Holds())
        return false;
    const std::string path =
        View.AskSavePath("Save painted population", "tavrel-painted.csv", "History files (*.csv)");
    if (path.empty())
        return false;
    std::optional<std::string> maskPath;
    if (Paint.FixedCount() > 0) {
        // The four characters of ".csv" are taken off: "world.csv" suggests "world-fixed.txt", and
        // so does a plain "world".
        const std::string stem = path.ends_with(".csv") ? path.substr(0, path.size() - 4) : path;
        maskPath = View.AskSavePath("Save fixed agents", stem + "-fixed.txt", "Mask files (*.txt)");
        if (maskPath->empty())
            return false;
        // Written to the same path, the mask would replace the population just saved.
        if (*maskPath == path) {
            View.ShowWarning("Save painted population",
                             "The fixed agents need a file of their own, not " + path + ", the population's");
            return false;
        }
    }
    std::optional<std::string> failure;
    // Follows the file being written, so the warning names the right one. If the mask fails, the
    // population's file is already written, but the painting still does not count as saved.
    std::string failed = path;
    try {
        failure = platform::WriteWholeFile(path, Paint.HistoryText());
        if (!failure && maskPath) {
            failed = *maskPath;
            failure = platform::WriteWholeFile(*maskPath, Paint.MaskText());
        }
    } catch (const std::bad_alloc&) {
        failure = platform::OutOfMemoryLine(platform::WorkInHand("saving the painted population"));
    }
    if (failure) {
        View.ShowWarning("Save painted population", "Could not write " + failed + ": " + *failure);
        return false;
    }
    // Only after both writes have succeeded does the painting learn its file names; the note and
    // the tooltips' command are then made again to name them.
    Paint.SavedAs(path, maskPath);
    ShowPaintNote();
    ShowSeed(SetUpSeed);
    return true;
}

}  // namespace ui
