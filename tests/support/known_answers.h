// Reads tests/known_answers/known_answers.txt: seeded runs with their whole log and
// final fingerprint, sweep seeds of (base seed, choices, replicate), and the number of
// generator draws of the set-up per distribution. The file's opening comment gives its
// format. Options are the runner's, read here against the one choices table, so a
// known answer names its choices exactly as a user would.
#pragma once

#include "model/settings.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

struct KnownOptions {
    model::Settings Choice = model::OpeningSettings();
    std::optional<std::uint32_t> Seed;
    std::vector<std::string> Args;  // as written, for a program run
};

struct KnownRun {
    std::string Name;  // usable as a test name
    KnownOptions Options;
    std::string Fingerprint;
    std::vector<std::string> Log;
};

// The run's name where a test prints its parameter.
inline void PrintTo(const KnownRun& run, std::ostream* out)
{
    *out << run.Name;
}

struct KnownSweepSeed {
    std::uint32_t BaseSeed = 0;
    int Replicate = 0;
    KnownOptions Options;
    std::uint32_t Seed = 0;
};

struct KnownDraws {
    KnownOptions Options;
    std::uint64_t Draws = 0;
};

struct KnownAnswers {
    std::vector<KnownRun> Runs;
    std::vector<KnownSweepSeed> SweepSeeds;
    std::vector<KnownDraws> Draws;
};

inline KnownOptions ParseKnownOptions(const std::string& text)
{
    KnownOptions options;
    std::istringstream in(text);
    std::string name, value;
    while (in >> name) {
        if (!(in >> value) || name.rfind("--", 0) != 0)
            throw std::runtime_error("known answers: bad options \"" + text + "\"");
        options.Args.push_back(name);
        options.Args.push_back(value);
        const std::string option = name.substr(2);
        if (option == "seed") {
            options.Seed = static_cast<std::uint32_t>(std::stoul(value));
            continue;
        }
        bool known = false;
        for (const model::SettingRow& group : model::SettingRows())
            if (group.Option == option) {
                const std::optional<int> setting = model::SettingValue(group, value);
                if (!setting)
                    throw std::runtime_error("known answers: no value \"" + value + "\" for " + name);
                options.Choice[group.Id] = *setting;
                known = true;
            }
        if (!known)
            throw std::runtime_error("known answers: unknown option " + name);
    }
    return options;
}

inline KnownAnswers LoadKnownAnswers(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("known answers: cannot read " + path);
    KnownAnswers answers;
    KnownRun* run = nullptr;
    std::string line;
    auto split = [](const std::string& text, const std::string& mark) {
        const std::size_t at = text.find(mark);
        if (at == std::string::npos)
            throw std::runtime_error("known answers: no \"" + mark + "\" in \"" + text + "\"");
        return std::pair{text.substr(0, at), text.substr(at + mark.size())};
    };
    while (std::getline(in, line)) {
        if (line.empty()) {
            run = nullptr;
        } else if (line[0] == '#') {
        } else if (line.rfind("run ", 0) == 0) {
            auto [name, options] = split(line.substr(4), ": ");
            for (char& c : name)
                if (c == '-')
                    c = '_';
            answers.Runs.push_back({name, ParseKnownOptions(options), {}, {}});
            run = &answers.Runs.back();
        } else if (run && line.rfind("fingerprint ", 0) == 0) {
            run->Fingerprint = line.substr(12);
        } else if (run && line.rfind("| ", 0) == 0) {
            run->Log.push_back(line.substr(2));
        } else if (line.rfind("sweep-seed ", 0) == 0) {
            auto [head, seed] = split(line.substr(11), " => ");
            std::istringstream fields(head);
            KnownSweepSeed entry;
            std::string options;
            fields >> entry.BaseSeed >> entry.Replicate;
            std::getline(fields, options);
            entry.Options = ParseKnownOptions(options);
            entry.Seed = static_cast<std::uint32_t>(std::stoul(seed));
            answers.SweepSeeds.push_back(entry);
        } else if (line.rfind("draws ", 0) == 0) {
            auto [options, count] = split(line.substr(6), " => ");
            answers.Draws.push_back({ParseKnownOptions(options), std::stoull(count)});
        } else {
            throw std::runtime_error("known answers: unreadable line \"" + line + "\"");
        }
    }
    return answers;
}

// The file beside the tests, as the build names it.
inline const KnownAnswers& TheKnownAnswers()
{
    static const KnownAnswers answers = LoadKnownAnswers(TAVREL_KNOWN_ANSWERS);
    return answers;
}

}  // namespace testsupport
