// A console reporter that also prints, at the end, the ratio of the real time per
// iteration of each benchmark to that of a named baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::string baseline) : Baseline(std::move(baseline)) {}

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
        auto base = Times.find(Baseline);
        if (base == Times.end())
            return;
        for (const auto& [name, time] : Times)
            if (name != Baseline)
                std::printf("%s is %.1f times faster than %s\n", name.c_str(), base->second / time, Baseline.c_str());
    }

private:
    std::string Baseline;
    std::map<std::string, double> Times;
};
