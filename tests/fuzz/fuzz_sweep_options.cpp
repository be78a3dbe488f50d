// The sweep's command line: any arguments give either options whose lists are sorted
// values of their groups (items, or free numbers where the group takes them), a share
// below the share count and a plan that can be held (counted alike before and after it
// is made), or one line of message that starts with the program's name.
#include "sweep/options.h"
#include "sweep/plan.h"
#include "tests/fuzz/fuzz_args.h"

#include <algorithm>

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parsed = sweep::ParseSweepOptions(fuzzsupport::Arguments(data, size), "tavrel sweep");
    if (const auto* error = std::get_if<sweep::UsageError>(&parsed)) {
        Require(error->Message.rfind("tavrel sweep: ", 0) == 0);
        Require(error->Message.find('\n') == std::string::npos);
        return 0;
    }
    const sweep::SweepOptions& options = std::get<sweep::SweepOptions>(parsed);
    if (options.Help)
        return 0;
    const auto& groups = model::SettingRows();
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const std::vector<int>& items = options.Items[k];
        const model::SettingRow& row = groups[k];
        Require(!items.empty());
        Require(std::is_sorted(items.begin(), items.end()));
        Require(std::adjacent_find(items.begin(), items.end()) == items.end());
        // Every value reads back from its canonical text.
        const auto inRange = [&row](int value) {
            if (row.Kind == model::SettingKind::Size)
                return std::min(model::SizeWidth(value), model::SizeHeight(value)) >= row.Low &&
                       std::max(model::SizeWidth(value), model::SizeHeight(value)) <= row.High;
            return model::IsNumeric(row) || row.Kind == model::SettingKind::RuleSet ? value >= row.Low && value <= row.High
                                         : value >= 0 && value < static_cast<int>(row.Values.size());
        };
        for (int value : items)
            Require(inRange(value));
        for (int value : items)
            Require(model::SettingValue(row, model::SettingText(row, value)) == value);
    }
    Require(options.Replicates >= 1);
    Require(options.TaskIndex >= 0 && options.TaskIndex < options.TaskCount);
    Require(options.TaskCount == 1 || options.BaseSeed);
    Require(!options.Resume || options.OutPath);
    // Counted before it is built, and only a plan that can be held is.
    const std::int64_t runs = sweep::CountRuns(options.Items, options.Replicates);
    Require(runs >= 1 && runs <= sweep::MaxPlanRuns);
    // Millions of combinations take a while to make; those few inputs are not made here.
    if (sweep::CountCombinations(options.Items) > 100000)
        return 0;
    const sweep::Plan plan(options.Items, options.Replicates);
    Require(plan.RunCount() == runs);
    // Every world the sweep would play is one a model takes.
    for (const model::Settings& combination : plan.Combinations())
        Require(!model::SettingsProblem(combination));
    if (plan.RunCount() <= 100000)
        for (std::int64_t run = 0; run < plan.RunCount(); run += 997)
            Require(plan.ReplicateOf(run) >= 1 && plan.ReplicateOf(run) <= options.Replicates);
    return 0;
}
