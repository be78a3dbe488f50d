// The world a population lives in: a torus of Width x Height agents, the neighbourhood
// reaching rings 1 .. Radius (city-block distance), and the noise, the chance that an
// agent takes a strategy drawn at random in place of its decision. The model state is
// built for one world and keeps it; the front ends check a world with WorldProblem
// before they build a model for it.
//
// Sides run 3 .. 4096 cells; 2 x Radius + 1 may not exceed the smaller side, so that no
// cell is counted twice in a neighbourhood and no agent counts itself. Noise is kept in
// millionths (0 .. 1,000,000), as free thresholds are, so that it reads, writes and
// compares exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace model {

constexpr int MinSide = 3;
constexpr int MaxSide = 4096;
constexpr std::int32_t NoiseScale = 1000000;

struct World {
    int Width = 50;
    int Height = 50;
    int Radius = 15;
    std::int32_t Noise = 0;  // millionths

    int AgentCount() const { return Width * Height; }
    bool operator==(const World&) const = default;
};

// The largest radius a world of these sides takes.
int MaxRadiusOf(int width, int height);

// What is wrong with the world, as "size 2x50: each side must be 3 .. 4096", or nothing.
std::optional<std::string> WorldProblem(const World& world);

// A coordinate moved at most one side's length off 1 .. side, back onto it: the torus's
// wrap for columns (side Width) and rows (side Height).
inline int Wrap(int v, int side)
{
    if (v < 1)
        return v + side;
    if (v > side)
        return v - side;
    return v;
}

// The noise as a probability: the real nearest to the decimal it is written as.
double NoiseOf(const World& world);

// Cells at city-block distance 1 .. radius: 2 x radius x (radius + 1).
constexpr int NeighbourCountOf(int radius) { return 2 * radius * (radius + 1); }

}  // namespace model
