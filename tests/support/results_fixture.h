// Small results files of a sweep and their per-round tables, with the means and
// intervals they give worked out by hand: the tests of the analysis and of `tavrel
// plot` read them.
#pragma once

#include "tests/support/files.h"

#include <string>
#include <vector>

namespace testsupport {

inline const std::string Header =
    "run,rounds,dist1,dims,dist2,distance-par,impact,threshold,replicate,base_seed,seed,rounds_played,end_rule,"
    "total_changes,entropy,count1,count2,count3,count4,count5,fingerprint";

// Entropies by threshold and impact, replicates 1 .. n, at 50 rounds:
//   0.1 d: 1.0 1.2 1.4    0.1 ru: 0.5 0.5 0.8    0.5 d: 1.0 1.4    0.5 ru: 1.5
// and one run at 100 rounds that --where rounds=50 leaves out; at 70 rounds, values that
// are none of the window's items, d only: 0.1: 0.6   0.25: 1.0 1.4   0.75: 1.6
//   0.25 d: s 0.282843, half 2.541241
// 95% intervals, mean -/+ t(0.975, n - 1) s / sqrt(n), t(.,2) = 4.302653, t(.,1) = 12.706205:
//   0.1 d: s 0.2, half 0.496828;  0.1 ru: s 0.173205, half 0.430265;  0.5 d: s 0.282843, half 2.541241
inline const std::string Results = Header + "\n" +
                            "1,50,uniform,1,,4,d,0.1,1,42,11,2,stable,10,1.0000,500,250,1750,0,0,00000000000000a1\n"
                            "2,50,uniform,1,,4,d,0.1,2,42,12,1,stable,10,1.2000,1250,500,750,0,0,00000000000000a2\n"
                            "3,50,uniform,1,,4,d,0.1,3,42,13,2,stable,10,1.4000,0,750,1750,0,0,00000000000000a3\n"
                            "4,50,uniform,1,,4,ru,0.1,1,42,14,9,consensus,10,0.5000,500,500,1500,0,0,00000000000000a4\n"
                            "5,50,uniform,1,,4,ru,0.1,2,42,15,9,consensus,10,0.5000,500,500,1500,0,0,00000000000000a5\n"
                            "6,50,uniform,1,,4,ru,0.1,3,42,16,9,stable,10,0.8000,500,500,1500,0,0,00000000000000a6\n"
                            "7,50,uniform,1,,4,d,0.5,1,42,17,9,stable,10,1.0000,500,500,1500,0,0,00000000000000a7\n"
                            "8,50,uniform,1,,4,d,0.5,2,42,18,9,stable,10,1.4000,500,500,1500,0,0,00000000000000a8\n"
                            "9,50,uniform,1,,4,ru,0.5,1,42,19,9,stable,10,1.5000,500,500,1500,0,0,00000000000000a9\n"
                            "10,100,uniform,1,,4,d,0.1,1,42,20,9,stable,10,1.6000,500,500,1500,0,0,00000000000000b0\n"
                            "11,70,uniform,1,,4,d,0.1,1,42,21,9,stable,10,0.6000,500,500,1500,0,0,00000000000000b1\n"
                            "12,70,uniform,1,,4,d,0.25,1,42,22,9,stable,10,1.0000,500,500,1500,0,0,00000000000000b2\n"
                            "13,70,uniform,1,,4,d,0.25,2,42,23,9,stable,10,1.4000,500,500,1500,0,0,00000000000000b3\n"
                            "14,70,uniform,1,,4,d,0.75,1,42,24,9,stable,10,1.6000,500,500,1500,0,0,00000000000000b4\n";

// The rounds of runs 1 .. 3 (0.1 d); run 2 ends after round 1 and keeps its counts.
// Shares of strategy 1 by round: 0: .2 .2 .2   1: .4 .5 .3   2: .6 (.5) 0
//   round 2: mean 0.366667, s 0.321455, band 0.045212 .. 0.688122; strategy 3 in round 2:
//   .3 (.3) .7, mean 0.433333, s 0.230940
inline const std::string Rounds = "run,round,changes,entropy,count1,count2,count3,count4,count5\n"
                           "1,0,,1.6000,500,500,500,500,500\n"
                           "1,1,10,1.2000,1000,250,1250,0,0\n"
                           "1,2,10,1.0000,1500,250,750,0,0\n"
                           "2,0,,1.6000,500,500,500,500,500\n"
                           "2,1,10,1.2000,1250,500,750,0,0\n"
                           "3,0,,1.6000,500,500,500,500,500\n"
                           "3,1,10,1.3000,750,750,1000,0,0\n"
                           "3,2,10,1.4000,0,750,1750,0,0\n";

// A sweep over worlds: runs of 10 x 10 and 20 x 10 agents, radius 2, noise 0 and 0.1.
// Final shares of strategy 1 over each run's own agents, noise 0: 10x10: .5 .3, mean .4;
// 20x10: .8 .6, mean .7; s 0.141421 each, half t(.,1) 0.141421 / sqrt(2) = 1.270620.
// Entropies: 10x10: 1.0 1.2 (0.0), 1.4 (0.1); 20x10: 0.8 0.6 (0.0), 1.5 (0.1).
inline const std::string WorldResults =
    Header + ",size,radius,noise\n" +
    "1,50,uniform,1,,4,d,0.5,1,42,11,9,stable,10,1.0000,50,20,30,0,0,00000000000000c1,10x10,2,0.0\n"
    "2,50,uniform,1,,4,d,0.5,2,42,12,9,stable,10,1.2000,30,20,50,0,0,00000000000000c2,10x10,2,0.0\n"
    "3,50,uniform,1,,4,d,0.5,1,42,13,9,stable,10,0.8000,160,20,20,0,0,00000000000000c3,20x10,2,0.0\n"
    "4,50,uniform,1,,4,d,0.5,2,42,14,9,stable,10,0.6000,120,40,40,0,0,00000000000000c4,20x10,2,0.0\n"
    "5,50,uniform,1,,4,d,0.5,1,42,15,50,limit,900,1.4000,20,20,20,20,20,00000000000000c5,10x10,2,0.1\n"
    "6,50,uniform,1,,4,d,0.5,1,42,16,50,limit,900,1.5000,40,40,40,40,40,00000000000000c6,20x10,2,0.1\n";

// The same runs from a sweep with --structure: clusters of runs 1 .. 10 are 10 20 30 5 5
// 5 40 60 7 99; by threshold at impact d, 50 rounds: 0.1: mean 20, s 10, half
// t(.,2) 10 / sqrt(3) = 24.841377;  0.5: mean 50, s 14.142136, half t(.,1) 10 = 127.062047.
inline std::string StructureResults()
{
    const std::vector<std::string> figures = {"10,1500,0.1000", "20,1200,0.2000", "30,1700,0.3000",
                                              "5,1400,0.1000",  "5,1400,0.1000",  "5,1400,0.1000",
                                              "40,1400,0.4000", "60,1400,0.5000", "7,1400,0.1000",
                                              "99,1400,0.9000", "5,1400,0.1000",  "5,1400,0.1000",
                                              "5,1400,0.1000",  "5,1400,0.1000"};
    const std::vector<std::string> lines = Lines(Results);
    std::string text = lines[0] + ",clusters,largest,interface\n";
    for (std::size_t k = 1; k < lines.size(); ++k)
        text += lines[k] + "," + figures[k - 1] + "\n";
    return text;
}

// Interfaces of runs 1 .. 3 by round: 0: .8 .8 .8   1: .4 .5 .3   2: .2 (.5) .1, whose
// mean is 0.266667 and s 0.208167.
inline std::string StructureRounds()
{
    const std::vector<std::string> interfaces = {"0.8000", "0.4000", "0.2000", "0.8000",
                                                 "0.5000", "0.8000", "0.3000", "0.1000"};
    const std::vector<std::string> lines = Lines(Rounds);
    std::string text = lines[0] + ",clusters,largest,interface\n";
    for (std::size_t k = 1; k < lines.size(); ++k)
        text += lines[k] + ",9,400," + interfaces[k - 1] + "\n";
    return text;
}

// The fixture's results with field `field` of line `line` (1: the header) replaced.
inline std::string ResultsWith(std::size_t line, std::size_t field, const std::string& value)
{
    std::vector<std::string> lines = Lines(Results);
    std::vector<std::string> fields = Fields(lines[line - 1]);
    fields[field] = value;
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k + 1 == line) {
            for (std::size_t f = 0; f < fields.size(); ++f)
                text += (f ? "," : "") + fields[f];
        } else {
            text += lines[k];
        }
        text += "\n";
    }
    return text;
}

}  // namespace testsupport
