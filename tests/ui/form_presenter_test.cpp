// The form's presenter without any toolkit, through a view that records what it is told
// and boxes that are plain memory: a seeded Start played tick by tick leaves the memo
// equal to the runner's log; the pace decides how far each tick plays; Stop (and Esc,
// which skins route to it) ends a run after its round and a replay where it stands;
// closing abandons a run; the controls are enabled as the phase of the window allows;
// the round control and Replay show the recorded rounds as they were drawn live; the
// saves ask for the file the run suggests, write it through the view and report a
// failure once; memory running out stops a run, a replay or a save with one telling of
// what ran out, and the window plays on afterwards. The layout table every skin builds from holds together.
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/ui/hand_clock.h"
#include "run/fingerprint.h"
#include "run/inspect.h"
#include "run/run_label.h"
#include "ui/form_fonts.h"
#include "ui/form_presenter.h"

#include "platform/raster.h"
#include "view/process_chart.h"
#include "view/strategy_map.h"
#include "view/workbench_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef TAVREL_PROGRAM
#error "TAVREL_PROGRAM must name the built tavrel"
#endif

namespace {

using model::SettingId;
using ui::FormBox;
using ui::FormControl;
using ui::Millis;
using ui::SaveKind;

constexpr std::uint32_t Seed = 20201;

// A canvas over memory with the raster rules of every memory canvas; texts are not drawn
// (the pictures compared here are drawn alike on both sides).
class MemoryCanvas final : public platform::Canvas {
    int W, H;

public:
    MemoryCanvas(int width, int height, platform::TColor fill)
        : W(width), H(height), Pixels(static_cast<std::size_t>(width * height), fill)
    {
    }
    int Width() const override { return W; }
    int Height() const override { return H; }
    void SetPenColor(platform::TColor color) override { Pen = color; }
    void SetBrushColor(platform::TColor color) override { Brush = color; }
    void SetFont(const platform::TFont&) override {}
    void Rectangle(int x1, int y1, int x2, int y2) override
    {
        platform::raster::Rectangle(Block(), x1, y1, x2, y2, Pen, Brush);
    }
    void MoveTo(int x, int y) override { At = {x, y}; }
    void LineTo(int x, int y) override
    {
        platform::raster::Line(Block(), At.X, At.Y, x, y, Pen);
        At = {x, y};
    }
    void Polygon(const std::vector<platform::TPoint>& points) override
    {
        platform::raster::Polygon(Block(), points, Pen, Brush);
    }
    void TextOut(int, int, const std::string&) override {}

    std::vector<std::uint32_t> Pixels;
    platform::raster::Pixels Block() { return {Pixels.data(), W, H, W}; }

private:

    platform::TColor Pen = platform::clBlack, Brush = platform::clWhite;
    platform::TPoint At;
};

// Records what the presenter tells the window; answers the save dialog with SavePath.
// Memory runs out (std::bad_alloc) at a box's change where RunsOut says so, and in
// drawing a saved file's texts or chart where SaveRunsOut is set.
class RecordingView : public ui::FormView {
public:
    std::map<FormControl, std::string> Texts, Hints;
    std::map<FormControl, bool> Enabled;
    std::map<FormControl, int> Checked;
    std::map<FormControl, std::pair<int, int>> Sliders;  // maximum, position
    std::vector<std::string> Memo;
    MemoryCanvas Map{view::MapWidth, view::MapHeight, platform::clBlack};
    MemoryCanvas Chart{view::ChartBoxWidth, view::ChartBoxHeight, platform::clWhite};
    MemoryCanvas Monitor{view::MonitorBoxWidth, view::MonitorBoxHeight, platform::clWhite};
    MemoryCanvas Decision{view::DecisionBoxWidth, view::DecisionBoxHeight, platform::clWhite};
    std::optional<Millis> Timer;  // the pending tick
    bool Closed = false;
    std::optional<FormControl> Focus;  // where the presenter put the focus last
    std::map<FormControl, ui::FormRect> Bounds;

    struct Asked {
        std::string Caption, Suggested, Filter;
    };
    std::vector<Asked> Asks;
    std::vector<std::string> Warnings;
    std::string SavePath;
    std::vector<std::string> SavePaths;  // answered in turn before SavePath
    std::function<bool()> RunsOut;
    bool SaveRunsOut = false;
    bool HasWholeRunChart = true;
    // The whole-run chart's pixels: a block of its own size.
    MemoryCanvas WholeRunChart{90, 50, platform::clCream};

    void SetText(FormControl control, const std::string& text) override { Texts[control] = text; }
    std::string TextOf(FormControl control) const override
    {
        const auto found = Texts.find(control);
        return found == Texts.end() ? std::string() : found->second;
    }
    void SetHint(FormControl control, const std::string& hint) override { Hints[control] = hint; }
    void SetEnabled(FormControl control, bool enabled) override { Enabled[control] = enabled; }
    void SetFocus(FormControl control) override { Focus = control; }
    void SetBounds(FormControl control, const ui::FormRect& bounds) override { Bounds[control] = bounds; }
    // Eight pixels a character and a frame of ten.
    int FitWidth(FormControl, const std::string& text) const override
    {
        return 10 + 8 * static_cast<int>(text.size());
    }
    void SetChecked(FormControl group, int itemIndex) override { Checked[group] = itemIndex; }
    void SetSlider(FormControl bar, int maximum, int position) override { Sliders[bar] = {maximum, position}; }
    void AppendMemoLine(const std::string& line) override { Memo.push_back(line); }
    platform::Canvas& CanvasOf(FormBox box) override
    {
        switch (box) {
        case FormBox::Map: return Map;
        case FormBox::Chart: return Chart;
        case FormBox::Monitor: return Monitor;
        default: return Decision;
        }
    }
    void MarkChanged(FormBox, const ui::FormRect&) override
    {
        if (RunsOut && RunsOut())
            throw std::bad_alloc();
    }
    void ShowChanges(FormBox) override {}
    int OuterWidth() const override { return 780; }
    int OuterHeight() const override { return 698; }
    void StartTimer(Millis wait) override { Timer = wait; }
    void StopTimer() override { Timer.reset(); }
    std::string AskSavePath(const std::string& caption, const std::string& suggested,
                            const std::string& filter) override
    {
        Asks.push_back({caption, suggested, filter});
        if (!SavePaths.empty()) {
            const std::string path = SavePaths.front();
            SavePaths.erase(SavePaths.begin());
            return path;
        }
        return SavePath;
    }
    platform::raster::Pixels PixelsOf(FormBox box) override
    {
        return static_cast<MemoryCanvas&>(CanvasOf(box)).Block();
    }
    platform::TextRenderer TextGlyphs() const override
    {
        if (SaveRunsOut)
            throw std::bad_alloc();
        return [](const platform::TFont&, const std::string&) { return platform::TextMask{}; };
    }
    bool DrawWholeRunChart(const view::RecordedRun&, const ui::PixelsUse& use) override
    {
        if (!HasWholeRunChart)
            return false;
        if (SaveRunsOut)
            throw std::bad_alloc();
        use(WholeRunChart.Block());
        return true;
    }
    bool GrabWindow(const ui::PixelsUse& use) override
    {
        use(Map.Block());
        return true;
    }
    void ShowWarning(const std::string& caption, const std::string& message) override
    {
        Warnings.push_back(caption + ": " + message);
    }
    void CloseWindow() override { Closed = true; }

    bool IsEnabled(FormControl control) const { return Enabled.at(control); }
};

std::vector<std::string> TavrelLog(std::vector<std::string> args, std::uint32_t seed)
{
    args.insert(args.end(), {"--seed", std::to_string(seed)});
    const testsupport::ProgramResult result = testsupport::RunProgram(TAVREL_PROGRAM, args);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    std::vector<std::string> lines;
    std::istringstream out(result.Out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    return lines;
}

// A window's presenter as a skin makes it: built, then its opening picture drawn.
class PresenterTest : public testing::Test {
protected:
    PresenterTest() { Form.PaintB1(); }

    // Ticks until the timer is no longer pending; a tick whose wait is not due by the
    // hand clock still plays what is due, as a skin's timer would.
    void TickToEnd()
    {
        for (int ticks = 0; View.Timer && ticks < 100000; ++ticks)
            Form.TimerTick();
        ASSERT_FALSE(View.Timer) << "the timer was still pending";
    }
    void SetPace(int step) { Form.PaceChosen(step); }
    void Choose(SettingId id, int item)
    {
        for (int i = 0; i < model::RadioGroupCount; ++i)
            if (model::SettingRows()[static_cast<std::size_t>(i)].Id == id)
                Form.ItemChosen(i, item);
    }
    // Start at the watching pace on the hand clock.
    void StartWatching()
    {
        Form.SetPaceClock(Time.Clock());
        Time.RunStarts(ui::PaceSteps()[ui::WatchingPace].RoundTime);
        Form.StartClick();
    }
    void PlayTo(int roundNo, int pos)
    {
        Time.MoveTo(roundNo, pos);
        Form.TimerTick();
    }
    std::pair<std::string, std::string> Counters() const
    {
        return {View.TextOf(FormControl::Edit1), View.TextOf(FormControl::Edit2)};
    }

    RecordingView View;
    ui::FormPresenter Form{View, Seed};
    uitest::HandTime Time;
};

struct SeededRow {
    const char* Name;
    std::vector<std::pair<SettingId, int>> Items;
    std::vector<std::string> TavrelArgs;
};

void PrintTo(const SeededRow& row, std::ostream* os) { *os << row.Name; }

class SeededStart : public PresenterTest, public testing::WithParamInterface<SeededRow> {};

TEST_P(SeededStart, MemoIsTheRunnersLogAndTheCountersItsEnd)
{
    for (auto [id, item] : GetParam().Items)
        Choose(id, item);
    SetPace(ui::PaceStepCount - 1);
    Form.StartClick();
    TickToEnd();

    ASSERT_TRUE(Form.LastOutcome());
    EXPECT_NE(Form.LastOutcome()->Rule, run::EndRule::Aborted);
    EXPECT_EQ(View.Memo, TavrelLog(GetParam().TavrelArgs, Seed));
    EXPECT_EQ(Counters(), std::make_pair(std::to_string(Form.LastOutcome()->Rounds), std::string("2500")));
    EXPECT_EQ(View.TextOf(FormControl::SeedLabel1), "Seed " + std::to_string(Seed));
    EXPECT_EQ(Form.LastSetUpSeed(), Seed);
    EXPECT_EQ(View.Sliders.at(FormControl::RoundBar1),
              std::make_pair(Form.LastOutcome()->Rounds, Form.LastOutcome()->Rounds))
        << "the round control at the last round";
    EXPECT_EQ(View.TextOf(FormControl::RoundLabel1), std::to_string(Form.LastOutcome()->Rounds));
}

INSTANTIATE_TEST_SUITE_P(
    Presenter, SeededStart,
    testing::Values(SeededRow{"OpeningChoices", {}, {}},
                    SeededRow{"TwoDimsFiftyRounds",
                              {{SettingId::DimSize, 1}, {SettingId::Rounds, 0}},
                              {"--dims", "2", "--rounds", "50"}},
                    SeededRow{"ThresholdAndImpact",
                              {{SettingId::Threshold, 0}, {SettingId::Impact, 0}, {SettingId::Rounds, 0}},
                              {"--threshold", "0.1", "--impact", "d2", "--rounds", "50"}}),
    [](const testing::TestParamInfo<SeededRow>& info) { return std::string(info.param.Name); });

// The window's phases and the controls each leaves usable.
enum class Phase { Opened, Running, RunEnded, Replaying, ReplayStopped };

struct PhaseRow {
    const char* Name;
    Phase At;
    std::set<FormControl> EnabledOnes;  // of those checked below
    bool StartHasFocus = false;         // given back when a run or replay ends
};

void PrintTo(const PhaseRow& row, std::ostream* os) { *os << row.Name; }

class ControlsByPhase : public PresenterTest, public testing::WithParamInterface<PhaseRow> {};

TEST_P(ControlsByPhase, OnlyWhatThePhaseAllowsIsEnabled)
{
    using enum FormControl;
    Choose(SettingId::Rounds, 0);
    const Phase phase = GetParam().At;
    if (phase != Phase::Opened) {
        StartWatching();
        PlayTo(1, 100);
    }
    if (phase >= Phase::RunEnded) {
        SetPace(ui::PaceStepCount - 1);
        TickToEnd();
    }
    if (phase >= Phase::Replaying) {
        View.Focus.reset();
        SetPace(ui::WatchingPace);
        Form.ReplayClick();
        Form.TimerTick();
    }
    if (phase == Phase::ReplayStopped)
        Form.StopClick();

    std::vector<FormControl> checked{BitBtn1, StopBtn1, ReplayBtn1, SavePictureBtn1, SaveMovieBtn1, SaveChartBtn1,
                                     RoundBar1};
    for (FormControl group : ui::RadioGroupControls())
        checked.push_back(group);
    for (FormControl edit : ui::SettingEdits())
        checked.push_back(edit);
    for (FormControl control : checked)
        EXPECT_EQ(View.IsEnabled(control), GetParam().EnabledOnes.contains(control))
            << ui::PlaceOf(control).Name;
    const bool busy = phase == Phase::Running || phase == Phase::Replaying;
    EXPECT_EQ(Form.Busy(), busy);
    EXPECT_EQ(View.Timer.has_value(), busy) << "the timer runs exactly while something plays";
    EXPECT_EQ(View.Focus == BitBtn1, GetParam().StartHasFocus);
}

const std::set<FormControl> Groups(ui::RadioGroupControls().begin(), ui::RadioGroupControls().end());

// The radio groups and the setting edits, usable alike.
std::set<FormControl> GroupsAnd(std::set<FormControl> others)
{
    others.insert(Groups.begin(), Groups.end());
    others.insert(ui::SettingEdits().begin(), ui::SettingEdits().end());
    return others;
}

INSTANTIATE_TEST_SUITE_P(
    Presenter, ControlsByPhase,
    testing::Values(
        PhaseRow{"Opened", Phase::Opened, GroupsAnd({FormControl::BitBtn1, FormControl::SavePictureBtn1})},
        PhaseRow{"Running", Phase::Running, {FormControl::StopBtn1}},
        PhaseRow{"RunEnded", Phase::RunEnded,
                 GroupsAnd({FormControl::BitBtn1, FormControl::ReplayBtn1, FormControl::SavePictureBtn1,
                            FormControl::SaveMovieBtn1, FormControl::SaveChartBtn1, FormControl::RoundBar1}),
                 true},
        PhaseRow{"Replaying", Phase::Replaying, {FormControl::StopBtn1}},
        PhaseRow{"ReplayStopped", Phase::ReplayStopped,
                 GroupsAnd({FormControl::BitBtn1, FormControl::ReplayBtn1, FormControl::SavePictureBtn1,
                            FormControl::SaveMovieBtn1, FormControl::SaveChartBtn1, FormControl::RoundBar1}),
                 true}),
    [](const testing::TestParamInfo<PhaseRow>& info) { return std::string(info.param.Name); });

struct PaceRow {
    const char* Name;
    int Pace;
    int Round, Pos;  // the visit the clock is moved to
};

void PrintTo(const PaceRow& row, std::ostream* os) { *os << row.Name; }

class PacedTick : public PresenterTest, public testing::WithParamInterface<PaceRow> {};

TEST_P(PacedTick, PlaysToTheVisitDueAndWaitsAFrame)
{
    const PaceRow& row = GetParam();
    SetPace(row.Pace);
    EXPECT_EQ(View.Hints.at(FormControl::PaceBar1), ui::PaceSteps()[static_cast<std::size_t>(row.Pace)].Description);
    Form.SetPaceClock(Time.Clock());
    Time.RunStarts(ui::PaceSteps()[static_cast<std::size_t>(row.Pace)].RoundTime);
    Form.StartClick();
    EXPECT_EQ(View.Timer, Millis(0)) << "Start returns with the first tick due at once";
    PlayTo(row.Round, row.Pos);
    EXPECT_EQ(Counters(), std::make_pair(std::to_string(row.Round), std::to_string(row.Pos)));
    EXPECT_EQ(View.Timer, ui::RunPacer::FrameInterval) << "the tick took no time on the hand clock";
    Form.TimerTick();
    EXPECT_EQ(Counters(), std::make_pair(std::to_string(row.Round), std::to_string(row.Pos)))
        << "nothing more is due while the clock stands";
}

INSTANTIATE_TEST_SUITE_P(Presenter, PacedTick,
                         testing::Values(PaceRow{"WatchingMidRound", ui::WatchingPace, 1, 1200},
                                         PaceRow{"WatchingRoundEnd", ui::WatchingPace, 2, 2500},
                                         PaceRow{"TenthOfASecondLater", 1, 3, 17}),
                         [](const testing::TestParamInfo<PaceRow>& info) { return std::string(info.param.Name); });

TEST_F(PresenterTest, StopEndsTheRunAfterItsRoundWithTheClosingReport)
{
    StartWatching();
    PlayTo(2, 1500);
    Form.StopClick();
    EXPECT_TRUE(Form.Running()) << "the round under way is finished first";
    Form.TimerTick();
    ASSERT_FALSE(Form.Running());
    ASSERT_TRUE(Form.LastOutcome());
    EXPECT_EQ(Form.LastOutcome()->Rule, run::EndRule::Requested);
    EXPECT_EQ(Form.LastOutcome()->Rounds, 2);
    EXPECT_EQ(Counters(), std::make_pair(std::string("2"), std::string("2500")));
    EXPECT_FALSE(View.Timer);
    const std::vector<std::string> whole = TavrelLog({}, Seed);
    ASSERT_GE(View.Memo.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(View.Memo.begin(), View.Memo.begin() + 3),
              std::vector<std::string>(whole.begin(), whole.begin() + 3))
        << "the opening line and rounds 1 and 2 as the runner logs them";
    EXPECT_EQ(View.Memo[3], "Stopped after round 2");
    EXPECT_NE(std::find(View.Memo.begin(), View.Memo.end(), "Normal End of Job"), View.Memo.end());
    EXPECT_EQ(View.Sliders.at(FormControl::RoundBar1), std::make_pair(2, 2));
}

TEST_F(PresenterTest, ClosingAbandonsTheRunWhereItStands)
{
    StartWatching();
    PlayTo(2, 700);
    const std::vector<std::string> memo = View.Memo;
    Form.WindowClosing();
    EXPECT_FALSE(Form.Running());
    EXPECT_FALSE(View.Timer) << "no tick after the window closed";
    ASSERT_TRUE(Form.LastOutcome());
    EXPECT_EQ(Form.LastOutcome()->Rule, run::EndRule::Aborted);
    EXPECT_EQ(Form.LastOutcome()->Rounds, 1);
    EXPECT_EQ(View.Memo, memo) << "no closing report";
    EXPECT_FALSE(View.IsEnabled(FormControl::RoundBar1)) << "an abandoned run is not looked back at";
}

TEST_F(PresenterTest, EndClosesTheWindowAndStartDuringARunStartsNothing)
{
    StartWatching();
    PlayTo(1, 10);
    Form.StartClick();
    Form.TimerTick();
    EXPECT_EQ(Counters(), std::make_pair(std::string("1"), std::string("10")));
    EXPECT_EQ(std::count(View.Memo.begin(), View.Memo.end(), View.Memo.front()), 1) << "one opening line";
    Form.EndClick();
    EXPECT_TRUE(View.Closed);
}

TEST_F(PresenterTest, GroupsSetTheChoicesExceptDuringARun)
{
    for (int i = 0; i < model::RadioGroupCount; ++i) {
        const model::SettingRow& row = model::SettingRows()[static_cast<std::size_t>(i)];
        EXPECT_EQ(View.Checked.at(ui::RadioGroupControl(i)), row.DefaultIndex) << row.Control;
    }
    Choose(SettingId::Rounds, 0);
    EXPECT_EQ(Form.Model().Choice.Rounds, 50);
    StartWatching();
    Choose(SettingId::Rounds, 2);
    EXPECT_EQ(Form.Model().Choice.Rounds, 50) << "a click on a disabled group";

    // A sweep's free values select no item of their groups.
    model::Settings free = Form.Model().Choice;
    free.Rounds = 70;
    free.Threshold = 250000;
    Form.WindowClosing();
    Form.SelectChoices(free);
    EXPECT_EQ(View.Checked.at(FormControl::RadioGroup1), -1);
    EXPECT_EQ(View.Checked.at(FormControl::RadioGroup7), -1);
    EXPECT_EQ(Form.Model().Choice, free);
}

// The map and chart of a round chosen afterwards, and of a replay's steps, are those the
// live run showed at that round's end.
TEST_F(PresenterTest, RecordedRoundsShowWhatTheRunShowed)
{
    Choose(SettingId::Rounds, 0);
    StartWatching();
    std::vector<std::vector<std::uint32_t>> maps, charts;
    for (int roundNo = 1; roundNo <= 3; ++roundNo) {
        PlayTo(roundNo, model::AgentCount);
        maps.push_back(View.Map.Pixels);
        charts.push_back(View.Chart.Pixels);
    }
    // The round under way at a round's last visit is the next one: round 4 is played out.
    Form.StopClick();
    Form.TimerTick();
    ASSERT_EQ(Form.History().LastRound(), 4);

    for (int roundNo : {1, 3, 2}) {
        Form.RoundChosen(roundNo);
        EXPECT_EQ(View.Map.Pixels, maps[static_cast<std::size_t>(roundNo - 1)]) << "map of round " << roundNo;
        EXPECT_EQ(View.Chart.Pixels, charts[static_cast<std::size_t>(roundNo - 1)]) << "chart of round " << roundNo;
        EXPECT_EQ(View.TextOf(FormControl::Edit1), std::to_string(roundNo));
        EXPECT_EQ(View.TextOf(FormControl::RoundLabel1), std::to_string(roundNo));
    }

    // Replay: round 0, then a round per round time; Stop ends it at the round shown.
    Form.ReplayClick();
    EXPECT_EQ(View.TextOf(FormControl::Edit1), "0");
    EXPECT_EQ(View.Timer, ui::PaceSteps()[ui::WatchingPace].RoundTime);
    Form.TimerTick();
    EXPECT_EQ(View.Map.Pixels, maps[0]);
    EXPECT_EQ(View.Sliders.at(FormControl::RoundBar1).second, 1);
    EXPECT_FALSE(View.IsEnabled(FormControl::RoundBar1));
    Form.TimerTick();
    Form.StopClick();
    EXPECT_FALSE(Form.Replaying());
    EXPECT_FALSE(View.Timer);
    EXPECT_EQ(View.Map.Pixels, maps[1]);
    EXPECT_EQ(View.Sliders.at(FormControl::RoundBar1), std::make_pair(4, 2)) << "released at the round shown";
    EXPECT_TRUE(View.IsEnabled(FormControl::RoundBar1));

    // Played through, it ends at the last round; nothing of the run is played again.
    const std::vector<std::string> memo = View.Memo;
    Form.ReplayClick();
    TickToEnd();
    EXPECT_EQ(View.Sliders.at(FormControl::RoundBar1), std::make_pair(4, 4));
    EXPECT_EQ(View.TextOf(FormControl::Edit1), "4");
    EXPECT_EQ(View.Memo, memo);
    Form.RoundChosen(3);
    EXPECT_EQ(View.Map.Pixels, maps[2]);
}

// Memory running out where the toolkit calls in: what was under way stops where it
// stands, the boxes keep what they showed, the memo and one warning say what ran out,
// and the window is ready for the next run, which plays to its end.
enum class RunsOutIn { StartsSetUp, Run, Replay };

struct OutOfMemoryRow {
    const char* Name;
    RunsOutIn Where;
    const char* AtEdit1;  // runs out at the first box change while Edit1 shows this
    const char* Line;     // what the memo and the warning say
};

void PrintTo(const OutOfMemoryRow& row, std::ostream* os) { *os << row.Name; }

class OutOfMemory : public PresenterTest, public testing::WithParamInterface<OutOfMemoryRow> {};

TEST_P(OutOfMemory, StopsTellsWhatRanOutAndKeepsWhatIsShown)
{
    const OutOfMemoryRow& row = GetParam();
    Choose(SettingId::Rounds, 0);
    SetPace(ui::PaceStepCount - 1);
    if (row.Where == RunsOutIn::Replay) {
        Form.StartClick();
        TickToEnd();
    }
    const std::vector<std::string> warningsBefore = View.Warnings;
    bool armed = true, ranOut = false;
    std::vector<std::uint32_t> mapShown, chartShown;
    View.RunsOut = [&] {
        if (!armed || (row.Where != RunsOutIn::StartsSetUp && View.TextOf(FormControl::Edit1) != row.AtEdit1))
            return false;
        armed = false;
        ranOut = true;
        mapShown = View.Map.Pixels;
        chartShown = View.Chart.Pixels;
        return true;
    };
    if (row.Where == RunsOutIn::Replay)
        Form.ReplayClick();
    else
        Form.StartClick();
    TickToEnd();

    ASSERT_TRUE(ranOut) << "the fault was never reached";
    EXPECT_FALSE(Form.Busy());
    EXPECT_FALSE(View.Timer);
    ASSERT_FALSE(View.Memo.empty());
    EXPECT_EQ(View.Memo.back(), std::string("Stopped: ") + row.Line);
    ASSERT_EQ(View.Warnings.size(), warningsBefore.size() + 1);
    EXPECT_EQ(View.Warnings.back(), std::string("Out of memory: Stopped: ") + row.Line);
    EXPECT_EQ(View.Map.Pixels, mapShown) << "the map as it stood when memory ran out";
    EXPECT_EQ(View.Chart.Pixels, chartShown);
    EXPECT_TRUE(View.IsEnabled(FormControl::BitBtn1));
    EXPECT_FALSE(View.IsEnabled(FormControl::StopBtn1));
    EXPECT_EQ(View.Focus, FormControl::BitBtn1);
    switch (row.Where) {
    case RunsOutIn::StartsSetUp:
        EXPECT_TRUE(Form.History().Empty()) << "no part of a record is kept of a run never played";
        break;
    case RunsOutIn::Run:
        ASSERT_TRUE(Form.LastOutcome());
        EXPECT_EQ(Form.LastOutcome()->Rule, run::EndRule::Aborted);
        EXPECT_EQ(Form.LastOutcome()->Rounds, 2);
        EXPECT_FALSE(View.IsEnabled(FormControl::RoundBar1)) << "a run cut short is not looked back at";
        break;
    case RunsOutIn::Replay:
        EXPECT_TRUE(View.IsEnabled(FormControl::RoundBar1)) << "the whole run recorded stays to look back at";
        break;
    }

    Form.StartClick();
    TickToEnd();
    ASSERT_TRUE(Form.LastOutcome());
    EXPECT_NE(Form.LastOutcome()->Rule, run::EndRule::Aborted);
    EXPECT_EQ(View.Warnings.size(), warningsBefore.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Presenter, OutOfMemory,
    testing::Values(
        OutOfMemoryRow{"WhileStartSetsUp", RunsOutIn::StartsSetUp, "",
                       "out of memory while setting up a population of the 50x50 world"},
        OutOfMemoryRow{"WhileRoundThreePlays", RunsOutIn::Run, "3",
                       "out of memory while keeping every round of the 50x50 world for looking back (at round 3)"},
        // A replay's round is drawn before its counter shows it.
        OutOfMemoryRow{"WhileReplayShowsRoundTwo", RunsOutIn::Replay, "1",
                       "out of memory while replaying the recorded run (at round 2)"}),
    [](const testing::TestParamInfo<OutOfMemoryRow>& info) { return std::string(info.param.Name); });

// A lost picture comes back as the window showed it: before any run the opening
// population, whose seed the first Start plays when none is fixed; after a run the
// round shown, chart included, whatever the groups now say.
TEST(PresenterRepaint, OpeningPopulationIsTheOneTheFirstStartPlays)
{
    RecordingView view;
    ui::FormPresenter form{view, std::nullopt};
    form.PaintB1();
    const std::uint32_t opening = form.LastSetUpSeed();
    const std::vector<std::uint32_t> map = view.Map.Pixels;
    EXPECT_EQ(view.TextOf(FormControl::SeedLabel1), "Seed " + std::to_string(opening));

    form.PaintB1();
    EXPECT_EQ(view.Map.Pixels, map) << "a repaint draws no fresh population";
    EXPECT_EQ(form.LastSetUpSeed(), opening);

    form.PaceChosen(ui::PaceStepCount - 1);
    form.StartClick();
    EXPECT_EQ(form.History().Seed(), opening);
    EXPECT_EQ(view.Map.Pixels, map) << "round 0 of the first run is the opening population";
    for (int ticks = 0; view.Timer && ticks < 100000; ++ticks)
        form.TimerTick();
    ASSERT_FALSE(form.Busy());

    form.StartClick();
    EXPECT_NE(form.History().Seed(), opening) << "a later run draws its own seed";
}

TEST_F(PresenterTest, RepaintAfterARunShowsTheRoundShown)
{
    Choose(SettingId::Rounds, 0);
    SetPace(ui::PaceStepCount - 1);
    Form.StartClick();
    TickToEnd();
    ASSERT_GE(Form.History().LastRound(), 3);
    Form.RoundChosen(2);
    const std::vector<std::uint32_t> map = View.Map.Pixels, chart = View.Chart.Pixels;
    Choose(SettingId::DimSize, 1);

    Form.PaintB1();

    EXPECT_EQ(View.Map.Pixels, map);
    EXPECT_EQ(View.Chart.Pixels, chart);
    EXPECT_EQ(View.TextOf(FormControl::Edit1), "2");
    EXPECT_EQ(Form.SavedRunShown().Seed, Seed);
}

// The hints of Start and the seed name the runner's command that plays the shown
// population's run again: the seed and every setting, the world where it is not the
// default.
struct HintRow {
    const char* Name;
    const char* Size;
    int Radius;
    int Noise;  // millionths
    const char* World;  // what the command says of the world; "" none
};

void PrintTo(const HintRow& row, std::ostream* os) { *os << row.Name; }

class CommandInHints : public testing::TestWithParam<HintRow> {};

TEST_P(CommandInHints, NameEverySettingAndTheWorld)
{
    const HintRow& row = GetParam();
    RecordingView view;
    ui::FormPresenter form{view, Seed};
    form.PaintB1();
    model::Settings settings = model::OpeningSettings();
    settings.Size = std::get<int>(model::ParseSetting(*model::RowNamed("size"), row.Size));
    settings.Radius = row.Radius;
    settings.Noise = row.Noise;
    form.SelectChoices(settings);

    const std::string command = "tavrel --seed " + std::to_string(Seed) +
                                " --rounds 500 --dist1 uniform --dims 1 --dist2 low --distance-par 4 --impact d "
                                "--threshold 0.5" +
                                row.World + " plays it again";
    EXPECT_NE(view.Hints.at(FormControl::BitBtn1).find(command), std::string::npos)
        << view.Hints.at(FormControl::BitBtn1);
    EXPECT_NE(view.Hints.at(FormControl::SeedLabel1).find(command), std::string::npos)
        << view.Hints.at(FormControl::SeedLabel1);
}

INSTANTIATE_TEST_SUITE_P(
    Presenter, CommandInHints,
    testing::Values(HintRow{"OpeningWorld", "50x50", 15, 0, ""},
                    HintRow{"HundredSquareWithNoise", "100x100", 15, 100000, " --size 100x100 --noise 0.1"},
                    HintRow{"SmallWorldSmallRadius", "20x9", 3, 0, " --size 20x9 --radius 3"}),
    [](const testing::TestParamInfo<HintRow>& info) { return std::string(info.param.Name); });

struct SaveRow {
    const char* Name;
    SaveKind Kind;
    bool AfterRun;
    std::string File;  // the dialog's answer, in the test's folder; "": cancelled
    // What the presenter does.
    std::optional<std::string> Suggested;  // asked with this name; none: not asked
    bool Saved;
    std::string Warning = "";  // a part of the one warning; "": none
    bool RunsOutOfMemory = false;  // drawing the file's texts or chart throws std::bad_alloc
    bool WithoutWholeRunChart = false;
};

void PrintTo(const SaveRow& row, std::ostream* os) { *os << row.Name; }

class Saves : public PresenterTest, public testing::WithParamInterface<SaveRow> {
protected:
    testsupport::TemporaryFolder Folder;
};

TEST_P(Saves, AskWriteAndReportAsTheRunAllows)
{
    const SaveRow& row = GetParam();
    if (row.AfterRun) {
        Choose(SettingId::Rounds, 0);
        SetPace(ui::PaceStepCount - 1);
        Form.StartClick();
        TickToEnd();
    }
    const std::string path = row.File.empty() ? "" : Folder / row.File;
    View.SavePath = path;
    View.SaveRunsOut = row.RunsOutOfMemory;
    View.HasWholeRunChart = !row.WithoutWholeRunChart;
    EXPECT_EQ(Form.SaveClick(row.Kind), row.Saved);
    if (!row.Suggested) {
        EXPECT_TRUE(View.Asks.empty());
    } else {
        ASSERT_EQ(View.Asks.size(), 1u);
        EXPECT_EQ(View.Asks[0].Suggested, *row.Suggested);
        EXPECT_EQ(View.Asks[0].Filter, row.Kind == SaveKind::Movie ? "GIF movies (*.gif)" : "PNG pictures (*.png)");
    }
    if (row.Saved) {
        const std::string bytes = testsupport::ReadFile(path);
        EXPECT_TRUE(bytes.starts_with(row.Kind == SaveKind::Movie ? "GIF89a" : "\x89PNG")) << path;
        if (row.Kind != SaveKind::Movie) {
            EXPECT_NE(bytes.find(std::string("tEXtseed") + '\0' + std::to_string(Seed)), std::string::npos)
                << "the picture names the run's seed";
        }
    }
    EXPECT_EQ(Folder.Names(), row.Saved ? std::set<std::string>{row.File} : std::set<std::string>{})
        << "a file is there whole or not at all";
    if (!row.Warning.empty()) {
        ASSERT_EQ(View.Warnings.size(), 1u);
        EXPECT_TRUE(View.Warnings[0].starts_with(View.Asks[0].Caption + ": Could not write " + path + ": "))
            << View.Warnings[0];
        EXPECT_NE(View.Warnings[0].find(row.Warning), std::string::npos) << View.Warnings[0];
    } else {
        EXPECT_TRUE(View.Warnings.empty());
    }
}

const std::string SeedName = "tavrel-seed" + std::to_string(Seed);

INSTANTIATE_TEST_SUITE_P(
    Presenter, Saves,
    testing::Values(
        SaveRow{"PictureBeforeAnyRun", SaveKind::Picture, false, "a.png", SeedName + ".png", true},
        SaveRow{"MovieBeforeAnyRun", SaveKind::Movie, false, "a.gif", std::nullopt, false},
        SaveRow{"ChartBeforeAnyRun", SaveKind::Chart, false, "a.png", std::nullopt, false},
        SaveRow{"Movie", SaveKind::Movie, true, "m.gif", SeedName + ".gif", true},
        SaveRow{"Chart", SaveKind::Chart, true, "c.png", SeedName + "-chart.png", true},
        SaveRow{"Cancelled", SaveKind::Chart, true, "", SeedName + "-chart.png", false},
        SaveRow{"IntoAMissingFolder", SaveKind::Picture, true, "none/p.png", SeedName + ".png", false, "none/p.png"},
        SaveRow{"ChartWithoutQtCharts", SaveKind::Chart, true, "c.png", SeedName + "-chart.png", false,
                "needs Qt Charts", false, true},
        SaveRow{"MovieRunsOutOfMemory", SaveKind::Movie, true, "m.gif", SeedName + ".gif", false,
                "out of memory while making the movie", true},
        SaveRow{"ChartRunsOutOfMemory", SaveKind::Chart, true, "c.png", SeedName + "-chart.png", false,
                "out of memory while making the whole-run chart", true}),
    [](const testing::TestParamInfo<SaveRow>& info) { return std::string(info.param.Name); });

}  // namespace

// The layout table every skin builds from: each control inside its parent's client area,
// each radio group on the settings row that bears its name, and Tab visiting every
// control that takes input once.
// The setting edits read by the settings table as they are typed: the first problem
// under them and Start disabled, or the settings taken for the next runs.
struct TypedRow {
    const char* Name;
    std::vector<std::pair<FormControl, std::string>> Keys;  // edits in order
    std::string Problem;                                   // how it starts; "": none
    int Width = 50, Height = 50, Radius = 15;
};

void PrintTo(const TypedRow& row, std::ostream* os) { *os << row.Name; }

class TypedSettings : public PresenterTest, public testing::WithParamInterface<TypedRow> {};

TEST_P(TypedSettings, ProblemShownOrSettingsTaken)
{
    for (const auto& [edit, text] : GetParam().Keys)
        Form.TextEdited(edit, text);
    const std::string& problem = GetParam().Problem;
    const std::string note = View.TextOf(FormControl::SettingsNote1);
    EXPECT_EQ(note.empty(), problem.empty()) << note;
    EXPECT_TRUE(note.starts_with(problem)) << note;
    EXPECT_EQ(Form.TypedProblem().value_or(""), note);
    EXPECT_EQ(View.IsEnabled(FormControl::BitBtn1), problem.empty());
    EXPECT_EQ(Form.Model().Width(), GetParam().Width);
    EXPECT_EQ(Form.Model().Height(), GetParam().Height);
    EXPECT_EQ(Form.Model().Radius(), GetParam().Radius);
    // The skin gives the window its opening title; another world is named in it.
    const bool otherWorld = GetParam().Width != 50 || GetParam().Height != 50;
    if (otherWorld) {
        EXPECT_EQ(View.TextOf(FormControl::Form1),
                  "Tavrel 2020 - " + std::to_string(GetParam().Width) + "x" + std::to_string(GetParam().Height));
    } else {
        EXPECT_EQ(View.TextOf(FormControl::Form1).find(" - "), std::string::npos);
    }
    if (!problem.empty()) {
        const auto memo = View.Memo.size();
        Form.StartClick();
        EXPECT_FALSE(Form.Running()) << "no run while a setting does not read";
        EXPECT_EQ(View.Memo.size(), memo);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presenter, TypedSettings,
    testing::Values(
        TypedRow{"OpeningTextsRead", {}, ""},
        TypedRow{"SmallWorldAndRadius", {{FormControl::RadiusEdit1, "2"}, {FormControl::SizeEdit1, "12x9"}}, "", 12, 9, 2},
        TypedRow{"SquareByOneNumber", {{FormControl::RadiusEdit1, "3"}, {FormControl::SizeEdit1, " 20 "}}, "", 20, 20, 3},
        TypedRow{"DefaultRadiusTooLarge",
                 {{FormControl::SizeEdit1, "20x30"}},
                 "radius: the default 15 is too large for a 20x30 world; give a radius of 1 .. 9"},
        TypedRow{"HalfTypedSize", {{FormControl::SizeEdit1, "80x"}}, "size: \"80x\" is not a size (WxH or N); give WxH"},
        TypedRow{"NoiseAboveOne", {{FormControl::NoiseEdit1, "1.5"}}, "noise: \"1.5\" is above "},
        TypedRow{"SeedNotANumber",
                 {{FormControl::SeedEdit1, "7x"}},
                 "seed: \"7x\" is not allowed; give a whole number 0 .. 4294967295, or nothing for a seed drawn at each "
                 "set-up"},
        TypedRow{"FixedShareAboveOne", {{FormControl::FixedShareEdit1, "2"}}, "fixed-share: \"2\" is above 1.0; give "},
        TypedRow{"FixedStrategyNotAStrategy",
                 {{FormControl::FixedStrategyEdit1, "6"}},
                 "fixed-strategy: \"6\" is not allowed; give one of own, 1, 2, 3, 4, 5"},
        TypedRow{"FixedAgainAfterAMistake", {{FormControl::SizeEdit1, "20x"}, {FormControl::SizeEdit1, "50x50"}}, ""}),
    [](const testing::TestParamInfo<TypedRow>& info) { return std::string(info.param.Name); });

// Settings and a seed typed before the first run: the opening population is that seed's
// in that world, Start plays it, and the memo, the hints and the saves are those of the
// runner given the same options.
TEST_F(PresenterTest, TypedSettingsPlayAsTheRunnersOptions)
{
    Form.TextEdited(FormControl::RadiusEdit1, "4");
    Form.TextEdited(FormControl::SizeEdit1, "20x16");
    Form.TextEdited(FormControl::NoiseEdit1, "0.01");
    Form.TextEdited(FormControl::SeedEdit1, "9");
    ASSERT_FALSE(Form.TypedProblem());
    EXPECT_EQ(Form.LastSetUpSeed(), 9u) << "the opening population is the typed seed's";
    EXPECT_EQ(Form.Monitors().Agents, 320);
    SetPace(ui::PaceStepCount - 1);
    Form.StartClick();
    TickToEnd();
    EXPECT_EQ(View.Memo, TavrelLog({"--size", "20x16", "--radius", "4", "--noise", "0.01"}, 9));
    EXPECT_NE(View.Hints.at(FormControl::BitBtn1).find("--size 20x16 --radius 4 --noise 0.01"), std::string::npos)
        << View.Hints.at(FormControl::BitBtn1);
    EXPECT_EQ(Form.SavedRunShown().Seed, 9u);
    EXPECT_EQ(model::WorldOf(Form.SavedRunShown().Choice), (model::World{20, 16, 4, 10000}));
}

// A fixed share typed before the first run plays as the runner's options: the same log
// and the same fingerprint (so the same agents held at the same strategy), and the
// hints name the options as the command line does.
TEST_F(PresenterTest, TypedFixedSharePlaysAsTheRunnersOptions)
{
    Form.TextEdited(FormControl::RadiusEdit1, "4");
    Form.TextEdited(FormControl::SizeEdit1, "20x16");
    Form.TextEdited(FormControl::SeedEdit1, "9");
    Form.TextEdited(FormControl::FixedShareEdit1, "0.2");
    Form.TextEdited(FormControl::FixedStrategyEdit1, "3");
    ASSERT_FALSE(Form.TypedProblem()) << *Form.TypedProblem();
    SetPace(ui::PaceStepCount - 1);
    Form.StartClick();
    TickToEnd();
    int fixed = 0;
    for (int agentNo = 1; agentNo <= Form.Model().Agents(); ++agentNo)
        fixed += model::IsFixed(Form.Model(), agentNo) ? 1 : 0;
    EXPECT_EQ(fixed, 64) << "a fifth of 320 agents";
    const std::vector<std::string> args = {"--size",        "20x16",           "--radius", "4",
                                           "--fixed-share", "0.2",             "--fixed-strategy",
                                           "3",             "--seed",          "9",        "--fingerprint"};
    const testsupport::ProgramResult result = testsupport::RunProgram(TAVREL_PROGRAM, args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    std::vector<std::string> lines;
    std::istringstream out(result.Out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    EXPECT_EQ(View.Memo, lines);
    EXPECT_NE(result.Err.find("fingerprint: " + run::FingerprintText(run::Fingerprint(Form.Model()))),
              std::string::npos)
        << result.Err;
    EXPECT_NE(View.Hints.at(FormControl::BitBtn1).find("--fixed-share 0.2 --fixed-strategy 3"), std::string::npos)
        << View.Hints.at(FormControl::BitBtn1);
    EXPECT_EQ(Form.SavedRunShown().Choice.FixedShare, 200000);
    EXPECT_EQ(Form.SavedRunShown().Choice.FixedStrategy, 3);
}

// The strategy a share is held at is read against the groups' choice: a group that
// leaves fewer strategies names the problem and holds Start back until it is chosen
// back or the strategy typed again.
TEST_F(PresenterTest, FixedStrategyReadAgainWhenTheGroupsChange)
{
    Form.TextEdited(FormControl::FixedShareEdit1, "0.1");
    Form.TextEdited(FormControl::FixedStrategyEdit1, "5");
    ASSERT_FALSE(Form.TypedProblem()) << *Form.TypedProblem();
    Choose(SettingId::DimSize, model::item::DimSizeTwo);
    EXPECT_EQ(View.TextOf(FormControl::SettingsNote1),
              "fixed-strategy 5: these settings have 4 strategies; give own or 1 .. 4");
    EXPECT_FALSE(View.IsEnabled(FormControl::BitBtn1));
    Form.StartClick();
    EXPECT_FALSE(Form.Running());
    Choose(SettingId::DimSize, model::item::DimSizeOne);
    EXPECT_FALSE(Form.TypedProblem());
    EXPECT_TRUE(View.IsEnabled(FormControl::BitBtn1));
    Choose(SettingId::DimSize, model::item::DimSizeTwo);
    Form.TextEdited(FormControl::FixedStrategyEdit1, "own");
    EXPECT_FALSE(Form.TypedProblem());
    EXPECT_EQ(Form.Model().Choice.FixedStrategy, model::FixedOwn);
    EXPECT_EQ(Form.Model().Choice.DimSize, model::item::DimSizeTwo);
}

// The monitors show the round shown, live, at the end and looking back; how the run
// ended is a line of its own, and the memo stays the runner's log.
TEST_F(PresenterTest, MonitorsShowTheRoundShownAndTheEndItsOwnLine)
{
    Choose(SettingId::Rounds, 0);
    SetPace(ui::PaceStepCount - 1);
    EXPECT_EQ(View.TextOf(FormControl::EndLabel1), "");
    Form.StartClick();
    TickToEnd();
    const run::RunHistory& record = Form.History();
    const auto check = [&](int roundNo) {
        const view::MonitorFigures& shown = Form.Monitors();
        ASSERT_EQ(shown.StrategyCount, record.StrategyCount());
        for (int s = 1; s <= shown.StrategyCount; ++s)
            EXPECT_EQ(shown.Counts[static_cast<std::size_t>(s)], record.Round(roundNo).Counts[static_cast<std::size_t>(s)])
                << "round " << roundNo << ", strategy " << s;
        EXPECT_EQ(shown.Entropy, record.Round(roundNo).Entropy);
        model::StructureCounter counter;
        EXPECT_EQ(shown.Structure, counter.Measure(50, 50, record.Cells(roundNo), record.StrategyCount()));
    };
    check(record.LastRound());
    const run::RunOutcome outcome = *Form.LastOutcome();
    const std::string rule = outcome.Rule == run::EndRule::Limit    ? "round limit"
                             : outcome.Rule == run::EndRule::Stable ? "stable"
                                                                    : "consensus";
    EXPECT_EQ(View.TextOf(FormControl::EndLabel1), "Ended: " + rule + " after round " + std::to_string(outcome.Rounds));
    EXPECT_EQ(View.Memo, TavrelLog({"--rounds", "50"}, Seed));
    Form.RoundChosen(1);
    check(1);
    EXPECT_NE(View.TextOf(FormControl::EndLabel1), "") << "the end line stays while looking back";

    // Stopped: told as such; a new Start clears the line.
    SetPace(ui::WatchingPace);
    StartWatching();
    PlayTo(2, 10);
    EXPECT_EQ(View.TextOf(FormControl::EndLabel1), "");
    Form.StopClick();
    SetPace(ui::PaceStepCount - 1);
    TickToEnd();
    EXPECT_EQ(View.TextOf(FormControl::EndLabel1), "Ended: stopped after round 2");
}

// A click on the map explains the agent of that cell on the population shown, outlines
// its neighbourhood, and follows the round shown.
TEST_F(PresenterTest, ClickedAgentIsExplainedOnThePopulationShown)
{
    const view::MapLayout layout = view::MapLayoutOf(model::World{});
    const auto pixelOf = [&](int x, int y) { return std::pair{view::CellLeft(layout, x) + 3, view::CellTop(layout, y) + 3}; };
    // The left end of the neighbourhood of (25, 25), 15 rings out: its cell's left edge.
    const std::size_t edge = static_cast<std::size_t>(view::CellTop(layout, 25) + 3) * view::MapWidth +
                             static_cast<std::size_t>(view::CellLeft(layout, 10));
    EXPECT_NE(View.Map.Pixels[edge], platform::clWhite);
    const auto [px, py] = pixelOf(25, 25);
    Form.MapClicked(px, py);
    ASSERT_TRUE(Form.Explained());
    EXPECT_EQ(View.Map.Pixels[edge], platform::clWhite) << "the neighbourhood outlined";
    EXPECT_EQ(Form.ExplainedRound(), 0);

    Choose(SettingId::Rounds, 0);
    SetPace(ui::PaceStepCount - 1);
    Form.StartClick();
    EXPECT_FALSE(Form.Explained()) << "a new run clears the agent";
    Form.MapClicked(px, py);
    EXPECT_FALSE(Form.Explained()) << "no click during a run";
    TickToEnd();
    const run::RunHistory& record = Form.History();
    for (int roundNo : {record.LastRound(), 0, 1}) {
        if (roundNo != record.LastRound())
            Form.RoundChosen(roundNo);
        if (!Form.Explained())
            Form.MapClicked(pixelOf(7, 44).first, pixelOf(7, 44).second);
        ASSERT_TRUE(Form.Explained());
        const model::DecisionExplained expected = run::ExplainRecorded(record, {}, roundNo, 7, 44);
        const model::DecisionExplained& told = *Form.Explained();
        EXPECT_EQ(Form.ExplainedRound(), roundNo);
        EXPECT_EQ(told.X, 7);
        EXPECT_EQ(told.Y, 44);
        EXPECT_EQ(told.Own, record.StrategyAt(roundNo, 7, 44));
        EXPECT_EQ(run::ExplanationJson(roundNo, told), run::ExplanationJson(roundNo, expected));
    }
}

// A painted population and fixed mask play as the runner plays the same population and
// mask from files: before the first Start, and continued from a round of the look-back.
// The run's records name the files by their digests, and the runner given the record's
// options (every one, --initial-sha256 and --fixed-sha256 included) prints the memo's log
// and ends on the window's grid. Unsaved, the record says so and gives the digests.
struct PaintRow {
    const char* Name;
    bool AtLookBack;  // painted at round 3 of a run, then Continue from here
    bool Saved;
};

void PrintTo(const PaintRow& row, std::ostream* os) { *os << row.Name; }

class Painting : public PresenterTest, public testing::WithParamInterface<PaintRow> {
protected:
    void Stroke(FormControl brush, std::pair<int, int> from, std::pair<int, int> to)
    {
        const view::MapLayout layout = view::MapLayoutOf(model::World{});
        const auto pixel = [&](std::pair<int, int> cell) {
            return std::pair{view::CellLeft(layout, cell.first) + 3, view::CellTop(layout, cell.second) + 3};
        };
        Form.PaintButtonClick(brush);
        Form.MapClicked(pixel(from).first, pixel(from).second);
        Form.MapDragged(pixel(to).first, pixel(to).second);
        Form.MapReleased();
    }
};

TEST_P(Painting, PlaysAsTheRunnerFromTheSameFiles)
{
    Choose(SettingId::Rounds, 0);
    SetPace(ui::PaceStepCount - 1);
    if (GetParam().AtLookBack) {
        Form.StartClick();
        TickToEnd();
        ASSERT_GE(Form.History().LastRound(), 3);
        Form.RoundChosen(3);
    }
    Stroke(FormControl::PaintBtn2, {3, 3}, {30, 20});
    Stroke(FormControl::PaintBtn5, {40, 2}, {40, 45});
    Stroke(FormControl::FixBtn1, {10, 10}, {25, 12});
    Stroke(FormControl::FixBtn1, {44, 30}, {48, 30});
    Stroke(FormControl::UnfixBtn1, {12, 10}, {12, 12});
    ASSERT_TRUE(Form.Painting().Holds());
    const std::vector<std::uint8_t> painted(Form.Painting().Cells().begin(), Form.Painting().Cells().end());
    const std::vector<std::uint8_t> mask(Form.Painting().Mask().begin(), Form.Painting().Mask().end());
    EXPECT_EQ(painted[run::GridIndex(model::World{}, 40, 30)], 5);
    const auto fixedAt = [&](int x, int y) { return mask[run::GridIndex(model::World{}, x, y)]; };
    EXPECT_EQ(std::vector({fixedAt(10, 10), fixedAt(25, 12), fixedAt(44, 30), fixedAt(48, 30), fixedAt(12, 10),
                           fixedAt(12, 11), fixedAt(9, 10)}),
              std::vector<std::uint8_t>({1, 1, 1, 1, 0, 0, 0}))
        << "fixed along the strokes, unfixed where the last one went";
    EXPECT_EQ(Form.Monitors().Counts[5], std::count(painted.begin(), painted.end(), 5)) << "the monitors count the painting";

    testsupport::TemporaryFolder folder;
    if (GetParam().Saved) {
        View.SavePaths = {folder / "painted.csv", folder / "fixed.txt"};
        ASSERT_TRUE(Form.PaintButtonClick(FormControl::SavePaintBtn1));
    }
    if (GetParam().AtLookBack)
        Form.PaintButtonClick(FormControl::ContinueBtn1);
    else
        Form.StartClick();
    ASSERT_TRUE(Form.Running());
    EXPECT_FALSE(Form.Painting().Holds()) << "the painting became the run";
    TickToEnd();
    const run::RunHistory& record = Form.History();
    EXPECT_TRUE(std::ranges::equal(record.Cells(0), painted)) << "round 0 is the painting";

    const run::RunInputs& inputs = Form.RecordedInputs();
    ASSERT_TRUE(inputs.Initial && inputs.Fixed);
    EXPECT_EQ(inputs.Initial->Sha256, run::CellsSha256(painted));
    EXPECT_EQ(inputs.Fixed->Sha256, run::CellsSha256(mask));
    const std::string label = run::RunLabel(record.Choice(), record.Seed(), inputs);
    EXPECT_NE(View.Hints.at(FormControl::BitBtn1).find(label), std::string::npos) << View.Hints.at(FormControl::BitBtn1);
    ui::SavedRun shown = Form.SavedRunShown();
    EXPECT_EQ(run::RunMetadata(shown.Choice, shown.Seed, shown.Inputs), run::RunMetadata(record.Choice(), Seed, inputs))
        << "the saves' metadata";
    if (!GetParam().Saved) {
        EXPECT_EQ(inputs.Initial->File, "");
        EXPECT_NE(label.find("--initial '(painted in the window, not saved)' --initial-sha256 " + inputs.Initial->Sha256),
                  std::string::npos)
            << label;
        return;
    }
    EXPECT_EQ(inputs.Initial->File, folder / "painted.csv");
    EXPECT_EQ(inputs.Fixed->File, folder / "fixed.txt");
    std::vector<std::string> args;
    for (const auto& [name, value] : run::RunMetadata(record.Choice(), record.Seed(), inputs))
        args.insert(args.end(), {"--" + name, value});
    args.push_back("--fingerprint");
    const testsupport::ProgramResult result = testsupport::RunProgram(TAVREL_PROGRAM, args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    std::vector<std::string> lines;
    std::istringstream out(result.Out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    const std::size_t runStart = View.Memo.size() - lines.size();
    EXPECT_EQ(std::vector<std::string>(View.Memo.begin() + static_cast<std::ptrdiff_t>(runStart), View.Memo.end()),
              lines);
    EXPECT_NE(result.Err.find("fingerprint: " + run::FingerprintText(run::Fingerprint(Form.Model()))),
              std::string::npos)
        << result.Err;
}

// Agents painted fixed and a fixed share are two sources of fixed agents, as --fixed
// and --fixed-share are to the runner: Start plays neither and says why; a painting
// without fixed agents plays with the share drawn on it.
TEST_F(Painting, FixedPaintedAndFixedShareRefusedTogether)
{
    Form.TextEdited(FormControl::FixedShareEdit1, "0.1");
    Stroke(FormControl::FixBtn1, {10, 10}, {25, 12});
    const auto memo = View.Memo.size();
    Form.StartClick();
    EXPECT_FALSE(Form.Running());
    EXPECT_EQ(View.Memo.size(), memo);
    EXPECT_TRUE(View.TextOf(FormControl::PaintNote1).starts_with("The fixed agents come either from the fixed share"))
        << View.TextOf(FormControl::PaintNote1);
    Stroke(FormControl::UnfixBtn1, {10, 10}, {25, 12});
    Form.StartClick();
    EXPECT_TRUE(Form.Running());
}

INSTANTIATE_TEST_SUITE_P(Presenter, Painting,
                         testing::Values(PaintRow{"BeforeStart", false, true},
                                         PaintRow{"AtALookBackRound", true, true},
                                         PaintRow{"Unsaved", false, false}),
                         [](const testing::TestParamInfo<PaintRow>& info) { return std::string(info.param.Name); });

// The fit of the layout's texts by a skin's measure of its fonts, with measures made to
// overrun one text: the problem names that control and text, and nothing else.
struct FitRow {
    const char* Name;
    std::string_view WideText;  // measured 300 pixels wide at every size; "": none
    std::string Expected;       // how the one problem starts; "": none
};

void PrintTo(const FitRow& row, std::ostream* os) { *os << row.Name; }

class LayoutFit : public testing::TestWithParam<FitRow> {};

TEST_P(LayoutFit, NamesTheTextThatOverrunsItsBox)
{
    class Measure final : public ui::FontMeasure {
    public:
        explicit Measure(std::string_view wide) : Wide(wide) {}
        int LineHeight(const ui::FormFont&, int pixels) const override { return pixels; }
        int TextWidth(const ui::FormFont&, int pixels, std::string_view text) const override
        {
            if (!Wide.empty() && text == Wide)
                return 300;
            return static_cast<int>(text.size()) * pixels / 3;
        }
        std::string_view Wide;
    };
    const std::vector<std::string> problems = ui::LayoutFitProblems(Measure(GetParam().WideText));
    if (GetParam().Expected.empty()) {
        EXPECT_EQ(problems, std::vector<std::string>{});
    } else {
        ASSERT_EQ(problems.size(), 1u) << problems.front();
        EXPECT_TRUE(problems.front().starts_with(GetParam().Expected)) << problems.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    FormLayout, LayoutFit,
    testing::Values(FitRow{"NarrowFontsFitEverywhere", "", ""},
                    FitRow{"WorkbenchLabel", "Radius", "RadiusLabel1: caption \"Radius\" 300 pixels wide in 58"},
                    FitRow{"RadioItem", "High Corr", "RadioGroup4: item \"High Corr\""},
                    FitRow{"ButtonCaption", "Save movie…", "SaveMovieBtn1: caption"},
                    FitRow{"MonitorLabelOverTheValue", "Interface", "MonitorBox: label \"Interface\""},
                    FitRow{"MonitorValuePastTheBox", "16777216 (100.0%)", "MonitorBox: value"}),
    [](const testing::TestParamInfo<FitRow>& info) { return std::string(info.param.Name); });

// A pixel of the map box names the cell drawn there, in every world, shown cells and
// the box's edges included.
TEST(MapPixels, NameTheCellDrawnThere)
{
    for (const model::World world : {model::World{}, model::World{120, 40, 3, 0}, model::World{7, 3, 1, 0},
                                     model::World{1000, 1000, 5, 0}}) {
        const view::MapLayout layout = view::MapLayoutOf(world);
        for (int x = 1; x <= world.Width; ++x)
            for (int y : {1, world.Height}) {
                if (!view::IsShown(layout, x, y))
                    continue;
                const auto first = view::CellAtPixel(world, view::CellLeft(layout, x), view::CellTop(layout, y));
                const auto last = view::CellAtPixel(world, view::CellLeft(layout, x + 1) - 1, view::CellTop(layout, y + 1) - 1);
                ASSERT_EQ(first, std::make_optional(std::pair{x, y})) << world.Width << "x" << world.Height;
                ASSERT_EQ(last, std::make_optional(std::pair{x, y})) << world.Width << "x" << world.Height;
            }
        EXPECT_FALSE(view::CellAtPixel(world, view::MapWidth, 0));
        EXPECT_FALSE(view::CellAtPixel(world, 0, -1));
    }
}

TEST(FormLayout, ControlsFitTheirParentsAndGroupsTheirSettings)
{
    for (const ui::ControlPlace& place : ui::FormLayout()) {
        if (place.Id == FormControl::Form1)
            continue;
        const ui::FormRect parent = ui::PlaceOf(place.Parent).Bounds;
        EXPECT_GE(place.Bounds.Left, 0) << place.Name;
        EXPECT_GE(place.Bounds.Top, 0) << place.Name;
        EXPECT_LE(place.Bounds.Left + place.Bounds.Width, parent.Width) << place.Name;
        EXPECT_LE(place.Bounds.Top + place.Bounds.Height, parent.Height) << place.Name;
        if (place.Kind == ui::ControlKind::RadioGroup) {
            ASSERT_GE(place.SettingIndex, 0) << place.Name;
            EXPECT_EQ(model::SettingRows()[static_cast<std::size_t>(place.SettingIndex)].Control, place.Name);
            EXPECT_EQ(ui::RadioGroupControl(place.SettingIndex), place.Id) << place.Name;
        }
    }
    const std::set<ui::ControlKind> takingInput{ui::ControlKind::RadioGroup, ui::ControlKind::BitBtn,
                                                ui::ControlKind::Button,     ui::ControlKind::Edit,
                                                ui::ControlKind::Memo,       ui::ControlKind::TrackBar};
    std::multiset<FormControl> expected, visited(ui::TabOrder().begin(), ui::TabOrder().end());
    for (const ui::ControlPlace& place : ui::FormLayout())
        if (takingInput.contains(place.Kind))
            expected.insert(place.Id);
    EXPECT_EQ(visited, expected);
}
