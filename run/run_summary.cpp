/*
 * Collects the end state of a run into a RunSummary and writes that as JSON. The two SummaryOf
 * forms share one path: the longer calls the shorter and then adds the measured structure. Neither
 * fills Inputs, so a caller sets them before SummaryJson if the run had any. The model must still
 * show the final round when either form is called, because counts and fingerprint are taken from
 * it.
 */
#include "run/run_summary.h"

#include "run/run_label.h"

#include "run/fingerprint.h"

#include <nlohmann/json.hpp>

namespace run {

RunSummary SummaryOf(const model::Model& m, const RunOutcome& outcome, std::string_view version)
{
    RunSummary summary;
    summary.Choice = m.Choice;
    summary.Outcome = outcome;
    // Strategy numbers start at 1 but Counts at 0, so strategy s lands in Counts[s - 1].
    for (int s = 1; s <= m.StrategyCount; ++s)
        summary.Counts.push_back(m.StrategyFreq[1][s]);
    summary.Fingerprint = Fingerprint(m);
    // Version is only a view: the text behind it must outlive the summary.
    summary.Version = version;
    return summary;
}

RunSummary SummaryOf(const model::Model& m, const RunOutcome& outcome, model::StructureCounter& counter,
                     std::string_view version)
{
    RunSummary summary = SummaryOf(m, outcome, version);
    summary.Structure = counter.Measure(m);
    return summary;
}

const char* SummaryEndRule(EndRule rule)
{
    return rule == EndRule::Requested ? "stopped" : EndRuleName(rule);
}

std::string SummaryJson(const RunSummary& summary)
{
    // Ordered: the keys in the order a reader expects them, settings in table order.
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    // The 0 is a filler seed whose field is skipped below; the real seed is written from Outcome
    // as a number. No inputs are passed, so only settings come back.
    for (const auto& [option, value] : RunMetadata(summary.Choice, 0))
        if (option != "seed")
            settings[option] = value;

    nlohmann::ordered_json json;
    json["program"] = "tavrel";
    json["version"] = std::string(summary.Version);
    json["settings"] = std::move(settings);
    json["seed"] = summary.Outcome.Seed;
    // The JSON library turns a braced list of pairs that each begin with a string into an object.
    if (const auto& initial = summary.Inputs.Initial)
        json["initial"] = {{"file", initial->File}, {"round", initial->Round}, {"sha256", initial->Sha256}};
    if (const auto& fixed = summary.Inputs.Fixed)
        json["fixed"] = {{"file", fixed->File}, {"count", fixed->Count}, {"sha256", fixed->Sha256}};
    if (!summary.Inputs.Interventions.empty()) {
        nlohmann::ordered_json made = nlohmann::ordered_json::array();
        for (const Intervention& one : summary.Inputs.Interventions)
            made.push_back({{"round", one.Round}, {"agents", one.Agents}, {"sha256", one.Sha256}});
        json["interventions"] = std::move(made);
    }
    json["rounds_played"] = summary.Outcome.Rounds;
    json["end_rule"] = SummaryEndRule(summary.Outcome.Rule);
    json["total_changes"] = summary.Outcome.TotalChanges;
    json["counts"] = summary.Counts;
    json["entropy"] = summary.Outcome.Entropy;
    // The casts keep the share from being an integer division, which would give 0 for any cluster
    // smaller than the world: 1204 of 2500 agents gives 0.4816.
    json["structure"] = {{"clusters", summary.Structure.Clusters},
                         {"largest", summary.Structure.Largest},
                         {"largest_share", static_cast<double>(summary.Structure.Largest) /
                                               static_cast<double>(model::WorldOf(summary.Choice).AgentCount())},
                         {"interface", summary.Structure.Interface},
                         {"clusters_per_strategy", summary.Structure.StrategyClusters}};
    // As text, all 64 bits survive readers that hold JSON numbers as doubles, which are exact only
    // up to 2^53.
    json["fingerprint"] = FingerprintText(summary.Fingerprint);
    // A file name need not be UTF-8; its other bytes are shown as U+FFFD.
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace run
