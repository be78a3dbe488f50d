// A console reporter that also prints, at the end, the ratio of the real time per
// iteration of each benchmark to that of its baseline: the named one, or for a
// benchmark whose name starts with a prefix given with its own baseline, that one.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::string baseline, std::map<std::string, std::string> baselineOfPrefix = {})
        : Baseline(std::move(baseline)), BaselineOfPrefix(std::move(baselineOfPrefix))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : Times) {
            std::string baseline = Baseline;
            for (const auto& [prefix, own] : BaselineOfPrefix)
                if (name.rfind(prefix, 0) == 0)
                    baseline = own;
            auto base = Times.find(baseline);
            if (name != baseline && base != Times.end())
                std::printf("%s is %.1f times faster than %s\n", name.c_str(), base->second / time, baseline.c_str());
        }
    }

private:
    std::string Baseline;
    std::map<std::string, std::string> BaselineOfPrefix;
    std::map<std::string, double> Times;
};
