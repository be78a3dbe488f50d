// The browser page's side of the program: the model, the run driver and the views of
// the window behind a small C interface that the page's script (page.js) calls. The
// page schedules the rounds (one PlayRound per call of a run::StartedRun) so the
// browser stays live between them; the run itself is the driver's, as in the window
// and the runner. Every run is recorded as it plays (run::RunHistory, filled by the
// stepper); looking back, replay and the saved files read that record, drawn by the
// same view code as the window's strip and written by the runner's CSV writers. Text
// handed out (JSON, log lines, files) stays valid until the next call.
//
// The workbench, as the window's: the world's settings, the seed and the fixed share
// typed (read by the settings table, run/typed_settings.h), the monitors of the round
// shown and how the last run ended, an agent's decision explained on a click
// (run/inspect.h, the model's own numbers) with its neighbourhood outlined, and
// painting: between runs the population shown (the opening one, or a round looked back
// at) takes strategies and fixed agents cell by cell, and the next Start plays from it
// as the runner's --initial and --fixed would, its records naming the population and
// the mask by SHA-256. Pixels of the map are counted in the box's 400 x 400; columns
// and rows from 1.
#include "model/model_state.h"
#include "model/settings.h"
#include "model/setup.h"
#include "model/structure.h"
#include "platform/command_line.h"
#include "platform/exponential.h"
#include "platform/number_text.h"
#include "platform/text_input.h"
#include "run/choice_options.h"
#include "run/fingerprint.h"
#include "run/inspect.h"
#include "run/run_csv.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "run/run_label.h"
#include "run/typed_settings.h"
#include "view/colours.h"
#include "view/fixed_marks.h"
#include "view/held_cells.h"
#include "view/live_boxes.h"
#include "view/process_chart.h"
#include "view/recorded_round.h"
#include "view/strategy_map.h"
#include "view/window_size.h"
#include "view/workbench_boxes.h"
#include "web/page_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

namespace {

// The page shows numbers with "." whatever the browser's language, as the runner does
// under the C locale.
constexpr char DecimalSeparator = '.';

class PageDisplay : public run::RunDisplay {
public:
    PageCanvas Map{view::MapWidth, view::MapHeight, platform::clBlack};
    PageCanvas Chart{view::ChartBoxWidth, view::ChartBoxHeight, platform::clWhite};
    view::LiveBoxes Boxes{Map, Chart};
    std::string NewLines;  // log lines not yet taken by the page, each ending in "\n"
    int Round = 0;
    int Position = 0;
    bool StopAsked = false;

    // At the fastest pace the cells are shown once a frame (view::HeldCells).
    view::HeldCells Cells;
    bool HoldCells = false;

    void ShowSetUp(const model::Model& m) override
    {
        Boxes.ShowSetUp(m);
        Cells.ShownWhole(m);
    }
    void ShowRound(int roundNo) override { Round = roundNo; }
    void ShowPosition(int pos) override { Position = pos; }
    void ShowCell(const model::Model& m, int x, int y) override
    {
        if (HoldCells) {
            Cells.Hold(m, x, y);
            return;
        }
        Cells.Shown(m, x, y);
        Boxes.ShowCell(m, x, y);
    }
    void ShowRoundBand(const model::Model& m, int roundNo) override { Boxes.ShowRoundBand(m, roundNo); }
    void AppendLogLine(const std::string& line) override
    {
        NewLines += line;
        NewLines += '\n';
    }
    // The counts and entropy of the round just counted; the structure is measured once
    // the page's call has played its rounds (MonitorsDue), not at every round of a frame.
    void ShowRoundFigures(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t>,
                          double entropy) override
    {
        Figures.StrategyCount = m.StrategyCount;
        Figures.Agents = m.Agents();
        for (int s = 1; s <= m.StrategyCount; ++s)
            Figures.Counts[static_cast<std::size_t>(s)] = m.StrategyFreq[1][s];
        Figures.Entropy = entropy;
        FiguresRound = roundNo;
        MonitorsDue = true;
    }
    bool StopRequested() override { return StopAsked; }

    view::MonitorFigures Figures;
    int FiguresRound = 0;
    bool MonitorsDue = false;
};

struct Page {
    model::Model M;
    PageDisplay Display;
    std::optional<run::StartedRun> Run;
    run::RunHistory Record;  // the last run, round by round
    // The recorded round the boxes show, where they show one: a round after it is drawn
    // from it, the rest whole.
    std::optional<int> RecordedShown;
    std::string Text;  // the last text handed out

    // The opening population (agent order) and the settings it was set up with.
    std::vector<std::uint8_t> Opening;
    model::Settings OpeningChoice;
    // What the recorded run took beyond its settings and seed, its fixed agents (agent
    // order, empty for none) and how it ended.
    run::RunInputs RunInputs;
    std::vector<std::uint8_t> RunMask;
    std::optional<run::RunOutcome> Outcome;
    // The population played from by the run under way, while InitRun reads it.
    std::vector<std::uint8_t> GivenGrid;

    // Painting between runs: the population shown when it began (Base), with the cells
    // painted since (Painted) and the fixed agents (Mask, 0/1 in agent order), of the
    // world and strategies of PaintChoice; PaintRound the round it was shown at.
    bool Painting = false;
    std::vector<std::uint8_t> Base, Painted, Mask;
    model::Settings PaintChoice;
    int PaintRound = 0;

    // The workbench boxes: the monitors of the round shown and the decision explained.
    PageCanvas MonitorBox{view::MonitorBoxWidth, view::MonitorBoxHeight, platform::clWhite};
    PageCanvas DecisionBox{view::DecisionBoxWidth, view::DecisionBoxHeight, platform::clWhite};
    model::StructureCounter Counter;
    view::MonitorFigures Monitors;
    int MonitorRound = 0;
    std::optional<std::pair<int, int>> Inspected;  // column, row
    std::optional<model::DecisionExplained> Decision;
    int DecisionRound = 0;
};

Page& ThePage()
{
    static Page* page = new Page();
    return *page;
}

// The page's address options: the runner's choice options and its seed.
struct AddressOptions {
    model::Settings Choice = model::OpeningSettings();
    std::optional<std::uint32_t> Seed;
};

const std::vector<platform::OptionRule<AddressOptions>>& AddressTable()
{
    static const std::vector<platform::OptionRule<AddressOptions>> table = [] {
        auto options = run::ChoiceOptions<AddressOptions>(
            [](AddressOptions& target) -> model::Settings& { return target.Choice; });
        options.push_back(run::SeedOption<AddressOptions>(
            "seed of the run's random generator",
            [](AddressOptions& target) -> std::optional<std::uint32_t>& { return target.Seed; }));
        return options;
    }();
    return table;
}

void AppendJsonString(std::string& json, std::string_view text)
{
    json += '"';
    for (char c : text) {
        if (c == '"' || c == '\\')
            json += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            json += ' ';
            continue;
        }
        json += c;
    }
    json += '"';
}

view::RecordedCounts CountsOf(const run::RunHistory& record, int roundNo)
{
    return view::RecordedCounts(record.Round(roundNo).Counts);
}

std::vector<std::string> Lines(std::string_view text)
{
    const std::vector<std::string_view> lines = platform::SplitLines(text);
    return {lines.begin(), lines.end()};
}

// The population the page shows between runs: painted, a recorded round, or the
// opening one; its fixed agents (empty for none), the settings it is of and its round.
struct ShownPopulation {
    std::span<const std::uint8_t> Cells;
    std::span<const std::uint8_t> Mask;
    model::Settings Choice;
    int Round = 0;
};

// What keeps the painted population from being played with settings, or nothing.
std::optional<std::string> PaintProblem(const Page& page, const model::Settings& settings)
{
    const model::World painted = model::WorldOf(page.PaintChoice), chosen = model::WorldOf(settings);
    if (painted.Width != chosen.Width || painted.Height != chosen.Height)
        return "the painting is of a " + model::SettingText(page.PaintChoice, model::SettingId::Size) +
               " world and the size is " + model::SettingText(settings, model::SettingId::Size) +
               ": give that size again, or clear the painting";
    const int strategies = model::StrategyCountOf(settings);
    if (*std::max_element(page.Painted.begin(), page.Painted.end()) > strategies)
        return "the painting holds strategies above " + std::to_string(strategies) +
               ", the most these settings have: paint them over, or clear the painting";
    return std::nullopt;
}

// A painting is read with the settings chosen, which Start will play it with, where it
// fits them; else with those of the population it began from.
ShownPopulation Shown(const Page& page)
{
    if (page.Painting)
        return {page.Painted, page.Mask, PaintProblem(page, page.M.Choice) ? page.PaintChoice : page.M.Choice,
                page.PaintRound};
    if (!page.Record.Empty()) {
        const int roundNo = page.RecordedShown.value_or(page.Record.LastRound());
        return {page.Record.Cells(roundNo), page.RunMask, page.Record.Choice(), roundNo};
    }
    return {page.Opening, {}, page.OpeningChoice, 0};
}

std::vector<std::uint8_t> GridOfModel(const model::Model& m)
{
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(m.Agents()));
    run::GridOf(m, cells);
    return cells;
}

void DrawMonitors(Page& page, const view::MonitorFigures& figures, int roundNo)
{
    page.Monitors = figures;
    page.MonitorRound = roundNo;
    view::DrawMonitorBox(page.MonitorBox, figures, DecimalSeparator, view::BoxMonitorColumns);
}

// After a call that played rounds: the monitors of the last round counted, and the
// fixed agents' marks over the cells the rounds drew.
void AfterPlay(Page& page)
{
    PageDisplay& display = page.Display;
    if (display.MonitorsDue) {
        display.Figures.Structure = page.Counter.Measure(page.M);
        DrawMonitors(page, display.Figures, display.FiguresRound);
        display.MonitorsDue = false;
    }
    view::MarkFixedCells(display.Map, page.M.Torus(), page.RunMask);
}

// Explains the agent clicked on the population shown, outlines its neighbourhood on the
// map, and draws the decision box (its invitation where no agent is chosen).
void ExplainShown(Page& page)
{
    const ShownPopulation shown = Shown(page);
    const model::World world = model::WorldOf(shown.Choice);
    if (page.Inspected && (page.Inspected->first > world.Width || page.Inspected->second > world.Height))
        page.Inspected.reset();
    page.Decision.reset();
    // Strategies the settings chosen have not are no population the model can read.
    const bool readable = !page.Painting || !PaintProblem(page, page.M.Choice);
    if (page.Inspected && readable) {
        const auto [x, y] = *page.Inspected;
        page.Decision = run::ExplainPopulation(shown.Choice, shown.Cells, shown.Mask, x, y);
        page.DecisionRound = shown.Round;
        view::OutlineNeighbourhood(page.Display.Map, world, x, y);
    }
    view::DrawDecisionBox(page.DecisionBox, page.Decision, page.DecisionRound, DecimalSeparator);
}

// The monitors of the population shown between runs: a recorded round's own entropy,
// else the entropy of its counts.
void MonitorShown(Page& page)
{
    const ShownPopulation shown = Shown(page);
    view::MonitorFigures figures = view::FiguresOfGrid(shown.Cells, model::StrategyCountOf(shown.Choice),
                                                       model::WorldOf(shown.Choice), page.Counter);
    if (!page.Painting && !page.Record.Empty())
        figures.Entropy = page.Record.Round(shown.Round).Entropy;
    DrawMonitors(page, figures, shown.Round);
}

// The map of the population shown drawn whole, with its fixed agents and the agent
// explained; the monitors and the decision box to match.
void RedrawShown(Page& page)
{
    const ShownPopulation shown = Shown(page);
    const model::World world = model::WorldOf(shown.Choice);
    view::DrawRecordedMap(page.Display.Map, shown.Cells, view::WindowOuterWidth, view::WindowOuterHeight, world);
    view::MarkFixedCells(page.Display.Map, world, shown.Mask);
    MonitorShown(page);
    ExplainShown(page);
}

// The world's settings that are not the default, for the title: "size 100x100, radius 5".
std::string WorldText(const model::Settings& settings)
{
    std::string world;
    for (const auto& [name, value] : run::RunMetadata(settings, 0))
        if (const model::SettingRow* row = model::RowNamed(name); row && model::IsExtensionSetting(row->Id))
            world += (world.empty() ? "" : ", ") + name + " " + value;
    return world;
}

void EndRun(Page& page)
{
    page.Outcome = page.Run->Outcome();
    page.Run.reset();
}

}  // namespace

}  // namespace web

extern "C" {

// The seven groups as JSON: [{"control", "caption", "items": [...], "values": [...],
// "opening", "columns"}, ...] in the order RadioGroup1 .. RadioGroup7.
EMSCRIPTEN_KEEPALIVE const char* TavrelChoiceGroups()
{
    std::string& json = web::ThePage().Text;
    json = "[";
    for (int g = 0; g < model::RadioGroupCount; ++g) {
        const model::SettingRow& group = model::ClassicSettingRows()[static_cast<std::size_t>(g)];
        if (json.size() > 1)
            json += ',';
        json += "{\"control\":";
        web::AppendJsonString(json, group.Control);
        json += ",\"caption\":";
        web::AppendJsonString(json, group.Caption);
        for (const auto& [name, list] : {std::pair{"items", &group.Items}, std::pair{"values", &group.Values}}) {
            json += ",\"" + std::string(name) + "\":[";
            for (std::size_t i = 0; i < list->size(); ++i) {
                if (i > 0)
                    json += ',';
                web::AppendJsonString(json, (*list)[i]);
            }
            json += ']';
        }
        json += ",\"opening\":" + std::to_string(group.DefaultIndex);
        json += ",\"columns\":" + std::to_string(group.Columns) + "}";
    }
    json += "]";
    return json.c_str();
}

// Reads the address's options, one argument a line ("--dims\n2\n--seed\n7"), as the
// runner reads its command line, and takes the settings for the next runs. JSON:
// {"choices": [7 item indices, -1 where the value is none of the group's items], "seed":
// N or null, "world": "size 100x100, radius 5" (the world's settings that are not the
// default) or null} or {"error": "the runner's one-line message"}.
EMSCRIPTEN_KEEPALIVE const char* TavrelReadOptions(const char* argumentLines)
{
    web::AddressOptions options;
    std::string& json = web::ThePage().Text;
    if (std::optional<std::string> error =
            platform::ParseOptions(web::Lines(argumentLines), web::AddressTable(), options, "--rounds 50")) {
        json = "{\"error\":";
        web::AppendJsonString(json, *error);
        json += "}";
        return json.c_str();
    }
    if (std::optional<std::string> problem = model::SettingsProblem(options.Choice)) {
        json = "{\"error\":";
        web::AppendJsonString(json, "--" + *problem);
        json += "}";
        return json.c_str();
    }
    model::SetSettings(web::ThePage().M, options.Choice);
    json = "{\"choices\":[";
    for (int g = 0; g < model::RadioGroupCount; ++g) {
        const model::SettingRow& row = model::ClassicSettingRows()[g];
        json += (g > 0 ? "," : "") + std::to_string(model::ItemOfValue(row, options.Choice[row.Id]).value_or(-1));
    }
    json += "],\"seed\":" + (options.Seed ? std::to_string(*options.Seed) : std::string("null"));
    const std::string world = web::WorldText(options.Choice);
    json += ",\"world\":";
    if (world.empty())
        json += "null";
    else
        web::AppendJsonString(json, world);
    json += "}";
    return json.c_str();
}

// Selects item of the group at position group (0 .. 6, RadioGroup1 .. RadioGroup7).
EMSCRIPTEN_KEEPALIVE void TavrelSetChoice(int group, int item)
{
    const model::SettingRow& row = model::ClassicSettingRows()[group];
    web::ThePage().M.Choice[row.Id] = model::ValueOfItem(row, item);
}

// Every later population from seed (fixed != 0), or from the clock.
EMSCRIPTEN_KEEPALIVE void TavrelSetSeed(int fixed, std::uint32_t seed)
{
    web::ThePage().M.Random.SetFixedSeed(fixed ? std::optional<std::uint32_t>(seed) : std::nullopt);
}

// The window's opening picture: a population drawn with the current choices, the map
// and the empty chart. The seed it was drawn from.
EMSCRIPTEN_KEEPALIVE std::uint32_t TavrelOpeningPicture()
{
    web::Page& page = web::ThePage();
    model::DefaultValues(page.M);
    page.Display.ShowSetUp(page.M);
    page.RecordedShown.reset();
    page.Opening = web::GridOfModel(page.M);
    page.OpeningChoice = page.M.Choice;
    page.Painting = false;
    web::MonitorShown(page);
    web::ExplainShown(page);
    return page.M.Random.LastReseed();
}

// Sets a run up (its opening log line is the first new line); the seed of its population.
EMSCRIPTEN_KEEPALIVE std::uint32_t TavrelStart()
{
    web::Page& page = web::ThePage();
    page.Display.StopAsked = false;
    page.Display.Round = 0;
    page.Display.Position = 0;
    page.Run.reset();
    page.Record.Clear();
    page.RecordedShown.reset();
    page.Outcome.reset();
    page.Inspected.reset();
    page.Decision.reset();
    page.RunInputs = {};
    page.RunMask.clear();
    page.GivenGrid.clear();
    if (page.Painting && !web::PaintProblem(page, page.M.Choice)) {
        page.GivenGrid = page.Painted;
        if (std::find(page.Mask.begin(), page.Mask.end(), 1) != page.Mask.end())
            page.RunMask = page.Mask;
    }
    page.Painting = false;
    model::SetFixed(page.M, page.RunMask);
    view::DrawDecisionBox(page.DecisionBox, page.Decision, 0, web::DecimalSeparator);
    page.Run.emplace(page.M, page.Display, web::DecimalSeparator, &page.Record, page.GivenGrid);
    const std::uint32_t seed = page.M.Random.LastReseed();
    // Named as the page saves them: the run's history holds the population at round 0.
    const std::string stem = "tavrel-seed" + std::to_string(seed);
    if (!page.GivenGrid.empty())
        page.RunInputs.Initial = run::GivenPopulation{stem + "-history.csv", 0, run::CellsSha256(page.GivenGrid)};
    if (!page.RunMask.empty())
        page.RunInputs.Fixed = run::GivenMask{stem + "-fixed.txt", std::count(page.RunMask.begin(), page.RunMask.end(), 1),
                                              run::CellsSha256(page.RunMask)};
    web::AfterPlay(page);
    return seed;
}

// What keeps Start from playing the painting with the settings chosen ("" for
// nothing): a painting of another world, or with strategies these settings have not,
// or agents painted fixed beside a fixed share (as the runner refuses --fixed with
// --fixed-share: one source of fixed agents).
EMSCRIPTEN_KEEPALIVE const char* TavrelStartProblem()
{
    web::Page& page = web::ThePage();
    page.Text = page.Painting ? web::PaintProblem(page, page.M.Choice).value_or("") : "";
    if (page.Text.empty() && page.Painting && page.M.Choice.FixedShare > 0 &&
        std::find(page.Mask.begin(), page.Mask.end(), 1) != page.Mask.end())
        page.Text = "the fixed agents come either from the fixed share or from those painted fixed: set Fixed to 0, "
                    "or unfix them";
    return page.Text.c_str();
}

// Plays the run's next round; 1 while the run goes on, 0 once it has ended (with its
// closing report) or when no run is under way.
EMSCRIPTEN_KEEPALIVE int TavrelPlayRound()
{
    web::Page& page = web::ThePage();
    if (!page.Run)
        return 0;
    const bool going = page.Run->PlayRound();
    web::AfterPlay(page);
    if (going)
        return 1;
    web::EndRun(page);
    return 0;
}

// The fastest pace: plays rounds for about ms milliseconds (one at least), the map's
// cells that changed shown once at the end; 1 while the run goes on, 0 once it has
// ended (with its closing report) or when no run is under way.
EMSCRIPTEN_KEEPALIVE int TavrelPlayFor(double ms)
{
    web::Page& page = web::ThePage();
    if (!page.Run)
        return 0;
    const double until = emscripten_get_now() + ms;
    page.Display.HoldCells = true;
    bool going = true;
    do
        going = page.Run->PlayRound();
    while (going && emscripten_get_now() < until);
    page.Display.HoldCells = false;
    page.Display.Cells.ShowHeld(page.M, [&page](int x, int y) { page.Display.Boxes.ShowCell(page.M, x, y); });
    web::AfterPlay(page);
    if (going)
        return 1;
    web::EndRun(page);
    return 0;
}

// Ends the run after the round under way, with the closing report.
EMSCRIPTEN_KEEPALIVE void TavrelStop()
{
    web::ThePage().Display.StopAsked = true;
}

// The log lines since the last call, each ending in "\n".
EMSCRIPTEN_KEEPALIVE const char* TavrelTakeLog()
{
    web::Page& page = web::ThePage();
    page.Text.swap(page.Display.NewLines);
    page.Display.NewLines.clear();
    return page.Text.c_str();
}

EMSCRIPTEN_KEEPALIVE int TavrelRound()
{
    return web::ThePage().Display.Round;
}

EMSCRIPTEN_KEEPALIVE int TavrelPosition()
{
    return web::ThePage().Display.Position;
}

// The boxes' pixels, R, G, B, A row by row: 400 x 400 and 251 x 352.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* TavrelMapPixels()
{
    return web::ThePage().Display.Map.Bytes();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* TavrelChartPixels()
{
    return web::ThePage().Display.Chart.Bytes();
}

// The population's fingerprint as the runner's --fingerprint shows it.
EMSCRIPTEN_KEEPALIVE const char* TavrelFingerprint()
{
    web::Page& page = web::ThePage();
    page.Text = run::FingerprintText(run::Fingerprint(page.M));
    return page.Text.c_str();
}

// The last round recorded of the last run (0 ..), or -1 before the first run.
EMSCRIPTEN_KEEPALIVE int TavrelRecordedLastRound()
{
    return web::ThePage().Record.LastRound();
}

// Draws round roundNo of the record into the boxes, the map as it stood at the end of
// the round and the chart as it then was, as the window's strip does; the round after
// the one shown goes on from it, as a replay does. 0 when there is no such round.
EMSCRIPTEN_KEEPALIVE int TavrelShowRecordedRound(int roundNo)
{
    web::Page& page = web::ThePage();
    const run::RunHistory& record = page.Record;
    if (page.Run || roundNo < 0 || roundNo > record.LastRound())
        return 0;
    const view::CountsOfRound counts = [&record](int r) { return web::CountsOf(record, r); };
    // Looking back ends a painting; a map with marks or an outline is drawn whole.
    const bool overlaid = page.Painting || page.Inspected || !page.RunMask.empty();
    page.Painting = false;
    if (page.RecordedShown && roundNo == *page.RecordedShown + 1 && !overlaid) {
        view::DrawNextRecordedRound(page.Display.Map, page.Display.Chart, record.StrategyCount(), roundNo,
                                    [&record](int r) { return record.Cells(r); }, counts, record.World());
    } else if (!page.RecordedShown || roundNo != *page.RecordedShown || overlaid) {
        view::DrawRecordedMap(page.Display.Map, record.Cells(roundNo), view::WindowOuterWidth,
                              view::WindowOuterHeight, record.World());
        view::DrawRecordedChart(page.Display.Chart, record.StrategyCount(), counts, roundNo, view::WindowOuterWidth,
                                view::WindowOuterHeight, record.World().AgentCount());
    }
    page.RecordedShown = roundNo;
    view::MarkFixedCells(page.Display.Map, record.World(), page.RunMask);
    web::MonitorShown(page);
    web::ExplainShown(page);
    return 1;
}

// The run shown as JSON, {"seed": N, "options": [["rounds", "500"], ...], "command":
// "tavrel --seed N ..."}: the options' canonical values, which with the seed play it
// again; a run from a painting names its population and fixed agents ("initial",
// "initial-sha256", "fixed", "fixed-sha256") as the files the page saves. The recorded run, or
// before the first run the choices selected and the seed of the population shown.
EMSCRIPTEN_KEEPALIVE const char* TavrelRunShown()
{
    web::Page& page = web::ThePage();
    const bool recorded = !page.Record.Empty();
    const std::uint32_t seed = recorded ? page.Record.Seed() : page.M.Random.LastReseed();
    std::string& json = page.Text;
    json = "{\"seed\":" + std::to_string(seed) + ",\"options\":[";
    bool first = true;
    const model::Settings choice = recorded ? page.Record.Choice() : page.M.Choice;
    const run::RunInputs inputs = recorded ? page.RunInputs : run::RunInputs{};
    for (const auto& [name, value] : run::RunMetadata(choice, seed, inputs)) {
        if (name == "seed")
            continue;
        json += first ? "[" : ",[";
        first = false;
        web::AppendJsonString(json, name);
        json += ',';
        web::AppendJsonString(json, value);
        json += ']';
    }
    json += "],\"command\":";
    web::AppendJsonString(json, run::RunLabel(choice, seed, inputs));
    json += "}";
    return json.c_str();
}

// The recorded run's files as the runner writes them: 0 its --csv, 1 its --history (its
// first line naming the painting or the fixed share the run started from, as the
// runner's does), 2 its fixed agents as the runner's --fixed reads them (a row of 0/1
// digits per row of the world). Empty before the first run, and 2 for a run without fixed agents.
EMSCRIPTEN_KEEPALIVE const char* TavrelRecordedFile(int which)
{
    web::Page& page = web::ThePage();
    page.Text.clear();
    if (page.Record.Empty())
        return page.Text.c_str();
    if (which == 0) {
        page.Text = run::RoundsCsv(page.Record);
    } else if (which == 1) {
        page.Text = run::HistoryCsv(page.Record,
                                    run::HistoryInputsLine(page.Record.Choice(), page.Record.Seed(), page.RunInputs));
    } else if (!page.RunMask.empty()) {
        const model::World& w = page.Record.World();
        for (int y = 1; y <= w.Height; ++y) {
            for (int x = 1; x <= w.Width; ++x)
                page.Text += page.RunMask[run::GridIndex(w, x, y)] ? '1' : '0';
            page.Text += '\n';
        }
    }
    return page.Text.c_str();
}

// The setting edits' texts for the settings the page plays: {"size", "radius",
// "noise", "fixedShare", "fixedStrategy"} in their canonical text.
EMSCRIPTEN_KEEPALIVE const char* TavrelTypedTexts()
{
    web::Page& page = web::ThePage();
    const run::TypedSettings texts = run::TypedTextsOf(page.M.Choice, std::nullopt);
    std::string& json = page.Text;
    json = "{\"size\":";
    web::AppendJsonString(json, texts.Size);
    json += ",\"radius\":";
    web::AppendJsonString(json, texts.Radius);
    json += ",\"noise\":";
    web::AppendJsonString(json, texts.Noise);
    json += ",\"fixedShare\":";
    web::AppendJsonString(json, texts.FixedShare);
    json += ",\"fixedStrategy\":";
    web::AppendJsonString(json, texts.FixedStrategy);
    json += "}";
    return json.c_str();
}

// Reads the edits' texts as typed, by the settings table; where every one reads, the
// world and the fixed share go to the next runs. JSON: {"problem": the first problem, naming the field
// and what it allows, or null; "seed": the seed typed or null (none typed, or a
// problem); "changed": whether the settings changed; "world": the world's settings
// that are not the default, for the title, or null}.
EMSCRIPTEN_KEEPALIVE const char* TavrelTypeSettings(const char* size, const char* radius, const char* noise,
                                                    const char* seed, const char* fixedShare,
                                                    const char* fixedStrategy)
{
    web::Page& page = web::ThePage();
    const run::TypedResult read =
        run::ReadTypedSettings(page.M.Choice, {size, radius, noise, seed, fixedShare, fixedStrategy});
    const bool changed = !read.Problem && read.Choice != page.M.Choice;
    if (changed)
        model::SetSettings(page.M, read.Choice);
    std::string& json = page.Text;
    json = "{\"problem\":";
    if (read.Problem)
        web::AppendJsonString(json, *read.Problem);
    else
        json += "null";
    json += ",\"seed\":" + (read.Seed && !read.Problem ? std::to_string(*read.Seed) : std::string("null"));
    json += std::string(",\"changed\":") + (changed ? "true" : "false");
    const std::string world = web::WorldText(page.M.Choice);
    json += ",\"world\":";
    if (world.empty())
        json += "null";
    else
        web::AppendJsonString(json, world);
    json += "}";
    return json.c_str();
}

// The strategies the settings chosen hold (2, 4 or 5), and a strategy's colour as
// 0xRRGGBB, for the paint tools.
EMSCRIPTEN_KEEPALIVE int TavrelStrategyCount()
{
    return model::StrategyCountOf(web::ThePage().M.Choice);
}

EMSCRIPTEN_KEEPALIVE int TavrelStrategyColour(int strategy)
{
    const platform::TColor c = view::StrategyColorOf(static_cast<std::uint8_t>(strategy));
    return static_cast<int>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

// Between runs: explains the decision of the agent under the map's pixel (px, py) on
// the population shown, outlines its neighbourhood and draws the decision box. 1 when
// the pixel is a cell's.
EMSCRIPTEN_KEEPALIVE int TavrelInspectAt(int px, int py)
{
    web::Page& page = web::ThePage();
    if (page.Run)
        return 0;
    const auto cell = view::CellAtPixel(model::WorldOf(web::Shown(page).Choice), px, py);
    if (!cell)
        return 0;
    page.Inspected = cell;
    web::RedrawShown(page);
    return 1;
}

// The decision explained as `tavrel inspect` prints it, or "" where none is.
EMSCRIPTEN_KEEPALIVE const char* TavrelDecisionJson()
{
    web::Page& page = web::ThePage();
    page.Text = page.Decision ? run::ExplanationJson(page.DecisionRound, *page.Decision) : "";
    return page.Text.c_str();
}

// Paints the cell under the map's pixel (px, py) between runs: tool 1 .. strategy
// count sets its strategy, -1 fixes the agent, -2 lets it decide again. The first
// stroke paints over a copy of the population shown. Only the cell is drawn again;
// TavrelPaintEnd brings the rest up to date. 1 when a cell changed.
EMSCRIPTEN_KEEPALIVE int TavrelPaint(int px, int py, int tool)
{
    web::Page& page = web::ThePage();
    if (page.Run)
        return 0;
    // The strategies offered are those of the settings chosen, which Start plays with.
    if (tool == 0 || tool < -2 || tool > model::StrategyCountOf(page.M.Choice))
        return 0;
    const model::World world = model::WorldOf(page.Painting ? page.PaintChoice : web::Shown(page).Choice);
    const auto cell = view::CellAtPixel(world, px, py);
    if (!cell)
        return 0;
    if (!page.Painting) {
        const web::ShownPopulation shown = web::Shown(page);
        page.Base.assign(shown.Cells.begin(), shown.Cells.end());
        page.Painted = page.Base;
        page.Mask.assign(shown.Mask.begin(), shown.Mask.end());
        page.Mask.resize(page.Painted.size(), 0);
        page.PaintChoice = shown.Choice;
        page.PaintRound = shown.Round;
        page.Painting = true;
    }
    const auto [x, y] = *cell;
    const std::size_t k = run::GridIndex(world, x, y);
    std::uint8_t& target = tool > 0 ? page.Painted[k] : page.Mask[k];
    const std::uint8_t value = tool > 0 ? static_cast<std::uint8_t>(tool) : tool == -1 ? 1 : 0;
    if (target == value)
        return 0;
    target = value;
    const view::MapLayout layout = view::MapLayoutOf(world);
    view::DrawCell(page.Display.Map, x, y, view::StrategyColorOf(page.Painted[k]), layout);
    if (page.Mask[k])
        view::MarkFixedCell(page.Display.Map, layout, x, y);
    return 1;
}

// After a stroke, or a change of the settings a painting is read with: the painted
// population drawn whole with its marks, the monitors of it and the decision explained
// on it.
EMSCRIPTEN_KEEPALIVE void TavrelPaintEnd()
{
    web::Page& page = web::ThePage();
    if (!page.Run)
        web::RedrawShown(page);
}

// Drops the painting: the population it began from is shown again.
EMSCRIPTEN_KEEPALIVE void TavrelClearPainting()
{
    web::Page& page = web::ThePage();
    if (page.Run || !page.Painting)
        return;
    page.Painting = false;
    web::RedrawShown(page);
}

// The painting as JSON: {"painting": false} or {"painting": true, "round": the round it
// began at, "changed": agents whose strategy differs from it, "fixed": agents fixed,
// "sha256": the painted population's digest as the runner's --initial-sha256 takes it}.
EMSCRIPTEN_KEEPALIVE const char* TavrelPaintState()
{
    web::Page& page = web::ThePage();
    std::string& json = page.Text;
    if (!page.Painting) {
        json = "{\"painting\":false}";
        return json.c_str();
    }
    std::int64_t changed = 0;
    for (std::size_t k = 0; k < page.Painted.size(); ++k)
        changed += page.Painted[k] != page.Base[k];
    json = "{\"painting\":true,\"round\":" + std::to_string(page.PaintRound) + ",\"changed\":" +
           std::to_string(changed) + ",\"fixed\":" + std::to_string(std::count(page.Mask.begin(), page.Mask.end(), 1)) +
           ",\"sha256\":\"" + run::CellsSha256(page.Painted) + "\"}";
    return json.c_str();
}

// The monitors' figures as the box shows them: {"round", "counts": [strategy 1 ..],
// "shares": ["49.4%", ...], "entropy": "1.6088", "clusters", "largest", "largestShare",
// "interface": "0.8018"}.
EMSCRIPTEN_KEEPALIVE const char* TavrelMonitors()
{
    web::Page& page = web::ThePage();
    const view::MonitorFigures& f = page.Monitors;
    const auto share = [&f](std::int64_t part) {
        return platform::FixedText(f.Agents > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(f.Agents) : 0.0,
                                   1, web::DecimalSeparator) +
               "%";
    };
    std::string counts, shares;
    for (int s = 1; s <= f.StrategyCount; ++s) {
        const std::int32_t count = f.Counts[static_cast<std::size_t>(s)];
        counts += (s > 1 ? "," : "") + std::to_string(count);
        shares += s > 1 ? "," : "";
        web::AppendJsonString(shares, share(count));
    }
    std::string& json = page.Text;
    json = "{\"round\":" + std::to_string(page.MonitorRound) + ",\"counts\":[" + counts + "],\"shares\":[" + shares +
           "],\"entropy\":";
    web::AppendJsonString(json, platform::FixedText(f.Entropy, 4, web::DecimalSeparator));
    json += ",\"clusters\":" + std::to_string(f.Structure.Clusters) + ",\"largest\":" +
            std::to_string(f.Structure.Largest) + ",\"largestShare\":";
    web::AppendJsonString(json, share(f.Structure.Largest));
    json += ",\"interface\":";
    web::AppendJsonString(json, model::InterfaceText(f.Structure.Interface, web::DecimalSeparator));
    json += "}";
    return json.c_str();
}

// How the last run ended, "Ended: stable after round 37", or "" before one has.
EMSCRIPTEN_KEEPALIVE const char* TavrelEndLine()
{
    web::Page& page = web::ThePage();
    page.Text = page.Outcome ? run::EndLineOf(*page.Outcome) : "";
    return page.Text.c_str();
}

// The workbench boxes' pixels as the map's: the monitors and the decision, 372 wide.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* TavrelMonitorPixels()
{
    return web::ThePage().MonitorBox.Bytes();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* TavrelDecisionPixels()
{
    return web::ThePage().DecisionBox.Bytes();
}

// The program's exponential, which a run at a temperature draws by: its test holds the
// page's bits against those of the other systems.
EMSCRIPTEN_KEEPALIVE double TavrelExponential(double x)
{
    return platform::Exponential(x);
}

}  // extern "C"
