#include "run/run_summary.h"

#include "run/run_label.h"

#include "run/fingerprint.h"

#include <nlohmann/json.hpp>

namespace run {

RunSummary SummaryOf(const model::Model& m, const RunOutcome& outcome, model::StructureCounter& counter,
                     std::string_view version)
{
    RunSummary summary;
    summary.Choice = m.Choice;
    summary.Outcome = outcome;
    for (int s = 1; s <= m.StrategyCount; ++s)
        summary.Counts.push_back(m.StrategyFreq[1][s]);
    summary.Structure = counter.Measure(m);
    summary.Fingerprint = Fingerprint(m);
    summary.Version = version;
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
    for (const auto& [option, value] : RunMetadata(summary.Choice, 0))
        if (option != "seed")
            settings[option] = value;

    nlohmann::ordered_json json;
    json["program"] = "tavrel";
    json["version"] = std::string(summary.Version);
    json["settings"] = std::move(settings);
    json["seed"] = summary.Outcome.Seed;
    json["rounds_played"] = summary.Outcome.Rounds;
    json["end_rule"] = SummaryEndRule(summary.Outcome.Rule);
    json["total_changes"] = summary.Outcome.TotalChanges;
    json["counts"] = summary.Counts;
    json["entropy"] = summary.Outcome.Entropy;
    json["structure"] = {{"clusters", summary.Structure.Clusters},
                         {"largest", summary.Structure.Largest},
                         {"interface", summary.Structure.Interface},
                         {"clusters_per_strategy", summary.Structure.StrategyClusters}};
    json["fingerprint"] = FingerprintText(summary.Fingerprint);
    return json.dump(2) + "\n";
}

}  // namespace run
