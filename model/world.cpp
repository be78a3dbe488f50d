/*
 * Checks a world's limits before a model is built on it, and turns its stored noise into a
 * probability.
 */
#include "model/world.h"

#include <algorithm>

namespace model {

int MaxRadiusOf(int width, int height)
{
    // A 50 x 50 world gives 24, whose span of 49 cells still fits; 25 would need 51.
    return (std::min(width, height) - 1) / 2;
}

std::optional<std::string> WorldProblem(const World& world)
{
    const auto side = [](int v) { return v >= MinSide && v <= MaxSide; };
    if (!side(world.Width) || !side(world.Height))
        return "size " + std::to_string(world.Width) + "x" + std::to_string(world.Height) + ": each side must be " +
               std::to_string(MinSide) + " .. " + std::to_string(MaxSide);
    // The sides have passed by now, so this is at least 1 (a side of 3 gives 1) and the range in
    // the message is never empty.
    const int most = MaxRadiusOf(world.Width, world.Height);
    if (world.Radius < 1 || world.Radius > most)
        return "radius " + std::to_string(world.Radius) + ": must be 1 .. " + std::to_string(most) + " for a " +
               std::to_string(world.Width) + "x" + std::to_string(world.Height) + " world";
    if (world.Noise < 0 || world.Noise > NoiseScale)
        return "noise " + std::to_string(world.Noise) + " millionths: must be 0 .. 1";
    return std::nullopt;
}

double NoiseOf(const World& world)
{
    // Both the millionths and 10^6 are exact, and the division rounds once.
    return static_cast<double>(world.Noise) / static_cast<double>(NoiseScale);
}

}  // namespace model
