/*
 * Rebuilds a throwaway model around one population, has the model code explain how one agent
 * decides on it, and turns the answer into JSON text. ExplainRecorded takes the settings and cells
 * out of a history and hands them to ExplainPopulation, whose result is what ExplanationJson
 * writes. None of these three checks a range itself, so InspectProblem has to be asked first.
 */
#include "run/inspect.h"

#include "model/setup.h"

#include <nlohmann/json.hpp>

namespace run {

std::optional<std::string> InspectProblem(const model::World& w, int lastRound, std::int64_t roundNo, std::int64_t x,
                                          std::int64_t y)
{
    // Both ends are allowed, so a run of 5 rounds accepts the six values 0 .. 5. A request wrong
    // in round and agent gets the round's message only.
    if (roundNo < 0 || roundNo > lastRound)
        return "round " + std::to_string(roundNo) + ": the run has rounds 0 .. " + std::to_string(lastRound);
    if (x < 1 || x > w.Width || y < 1 || y > w.Height)
        return "agent " + std::to_string(x) + "," + std::to_string(y) + ": columns run 1 .. " +
               std::to_string(w.Width) + " and rows 1 .. " + std::to_string(w.Height) + " in the " +
               std::to_string(w.Width) + "x" + std::to_string(w.Height) + " world";
    return std::nullopt;
}

model::DecisionExplained ExplainPopulation(const model::Settings& settings, std::span<const std::uint8_t> cells,
                                           std::span<const std::uint8_t> fixed, int x, int y)
{
    // The set-up gives the parameters (strategy count, distances, threshold) as the run
    // had them; its draws are then replaced by the population asked about.
    model::Model m(settings);
    // DefaultValues draws a population that ReplaceGrid then overwrites, so these two must stay in
    // this order; the fixed seed makes the discarded draws the same on each call.
    m.Random.SetFixedSeed(1);
    model::DefaultValues(m);
    model::ReplaceGrid(m, cells);
    model::SetFixed(m, fixed);
    return model::ExplainDecision(m, x, y);
}

model::DecisionExplained ExplainRecorded(const RunHistory& history, std::span<const std::uint8_t> fixed, int roundNo,
                                         int x, int y)
{
    return ExplainPopulation(history.Choice(), history.Cells(roundNo), fixed, x, y);
}

std::string ExplanationJson(int roundNo, const model::DecisionExplained& told)
{
    // ordered_json keeps keys in the order they are assigned, where plain json would sort them by
    // name, so moving an assignment moves its key in the text.
    nlohmann::ordered_json json;
    json["round"] = roundNo;
    json["x"] = told.X;
    json["y"] = told.Y;
    json["strategy"] = told.Own;
    nlohmann::ordered_json candidates = nlohmann::ordered_json::array();
    for (const model::CandidateWeight& c : told.Candidates) {
        nlohmann::ordered_json one;
        one["strategy"] = c.Strategy;
        one["impact"] = c.Impact;
        one["cost"] = c.Cost;
        one["total"] = c.Total;
        // The same test guards the temperature key below, so a reader finds both or neither.
        if (told.Temperature > 0)
            one["chance"] = c.Chance;
        candidates.push_back(std::move(one));
    }
    json["candidates"] = std::move(candidates);
    json["tied"] = told.Tied;
    // Both arms are made ordered_json because the conditional needs one type; the key is written
    // even without a choice.
    json["choice"] = told.Choice ? nlohmann::ordered_json(*told.Choice) : nlohmann::ordered_json(nullptr);
    json["margin"] = told.Margin;
    if (told.Fixed)
        json["fixed"] = true;
    if (told.Temperature > 0)
        json["temperature"] = told.Temperature;
    if (told.Noise > 0)
        json["noise"] = told.Noise;
    return json.dump(2) + "\n";
}

}  // namespace run
