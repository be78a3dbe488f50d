// The browser page's side of the program: the model, the run driver and the views of
// the window behind a small C interface that the page's script (page.js) calls. The
// page schedules the rounds (one PlayRound per call of a run::StartedRun) so the
// browser stays live between them; the run itself is the driver's, as in the window
// and the runner. Every run is recorded as it plays (run::RunHistory, filled by the
// stepper); looking back, replay and the saved files read that record, drawn by the
// same view code as the window's strip and written by the runner's CSV writers. Text
// handed out (JSON, log lines, files) stays valid until the next call.
#include "model/settings.h"
#include "model/model_state.h"
#include "model/setup.h"
#include "platform/command_line.h"
#include "platform/exponential.h"
#include "platform/text_input.h"
#include "run/choice_options.h"
#include "run/fingerprint.h"
#include "run/run_csv.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "run/run_label.h"
#include "view/held_cells.h"
#include "view/live_boxes.h"
#include "view/process_chart.h"
#include "view/recorded_round.h"
#include "view/strategy_map.h"
#include "view/window_size.h"
#include "web/page_canvas.h"

#include <emscripten.h>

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
    bool StopRequested() override { return StopAsked; }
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
    std::string world;
    for (const auto& [name, value] : run::RunMetadata(options.Choice, 0))
        if (const model::SettingRow* row = model::RowNamed(name); row && model::IsExtensionSetting(row->Id))
            world += (world.empty() ? "" : ", ") + name + " " + value;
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
    page.Run.emplace(page.M, page.Display, web::DecimalSeparator, &page.Record);
    return page.M.Random.LastReseed();
}

// Plays the run's next round; 1 while the run goes on, 0 once it has ended (with its
// closing report) or when no run is under way.
EMSCRIPTEN_KEEPALIVE int TavrelPlayRound()
{
    web::Page& page = web::ThePage();
    if (!page.Run)
        return 0;
    if (page.Run->PlayRound())
        return 1;
    page.Run.reset();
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
    if (going)
        return 1;
    page.Run.reset();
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
    if (page.RecordedShown && roundNo == *page.RecordedShown + 1) {
        view::DrawNextRecordedRound(page.Display.Map, page.Display.Chart, record.StrategyCount(), roundNo,
                                    [&record](int r) { return record.Cells(r); }, counts, record.World());
    } else if (!page.RecordedShown || roundNo != *page.RecordedShown) {
        view::DrawRecordedMap(page.Display.Map, record.Cells(roundNo), view::WindowOuterWidth,
                              view::WindowOuterHeight, record.World());
        view::DrawRecordedChart(page.Display.Chart, record.StrategyCount(), counts, roundNo, view::WindowOuterWidth,
                                view::WindowOuterHeight, record.World().AgentCount());
    }
    page.RecordedShown = roundNo;
    return 1;
}

// The run shown as JSON, {"seed": N, "options": [["rounds", "500"], ...]}: the
// options' canonical values, which with the seed play it again. The recorded run, or
// before the first run the choices selected and the seed of the population shown.
EMSCRIPTEN_KEEPALIVE const char* TavrelRunShown()
{
    web::Page& page = web::ThePage();
    const bool recorded = !page.Record.Empty();
    const std::uint32_t seed = recorded ? page.Record.Seed() : page.M.Random.LastReseed();
    std::string& json = page.Text;
    json = "{\"seed\":" + std::to_string(seed) + ",\"options\":[";
    bool first = true;
    for (const auto& [name, value] : run::RunMetadata(recorded ? page.Record.Choice() : page.M.Choice, seed)) {
        if (name == "seed")
            continue;
        json += first ? "[" : ",[";
        first = false;
        web::AppendJsonString(json, name);
        json += ',';
        web::AppendJsonString(json, value);
        json += ']';
    }
    json += "]}";
    return json.c_str();
}

// The recorded run's files as the runner writes them: 0 its --csv, 1 its --history.
// Empty before the first run.
EMSCRIPTEN_KEEPALIVE const char* TavrelRecordedFile(int which)
{
    web::Page& page = web::ThePage();
    if (page.Record.Empty())
        page.Text.clear();
    else
        page.Text = which == 0 ? run::RoundsCsv(page.Record) : run::HistoryCsv(page.Record);
    return page.Text.c_str();
}

// The program's exponential, which a run at a temperature draws by: its test holds the
// page's bits against those of the other systems.
EMSCRIPTEN_KEEPALIVE double TavrelExponential(double x)
{
    return platform::Exponential(x);
}

}  // extern "C"
