// Small hand-made populations for the model and run tests.
#pragma once

#include "model/model_state.h"
#include "model/setup.h"

#include <cstdint>
#include <functional>

namespace testsupport {

// A model of the world set up with the given choices from a fixed seed.
inline model::Model SetUpModel(const model::Settings& choices, std::uint32_t seed = 20201,
                               const model::World& world = {})
{
    model::Model m(world);
    m.Choice = choices;
    m.Random.SetFixedSeed(seed);
    model::DefaultValues(m);
    return m;
}

// Writes strategy strategyAt(x, y) into every agent.
inline void FillGrid(model::Model& m, const std::function<int(int, int)>& strategyAt)
{
    for (int x = 1; x <= m.Width(); ++x)
        for (int y = 1; y <= m.Height(); ++y)
            model::WriteStrategy(m, x, y, static_cast<std::uint8_t>(strategyAt(x, y)));
}

inline model::Settings OneDimensionChoices(int dist1 = model::item::Uniform)
{
    model::Settings c;
    c.DimSize = model::item::DimSizeOne;
    c.Dist1 = dist1;
    return c;
}

inline model::Settings TwoDimensionChoices(int dist2 = model::item::LowCorr)
{
    model::Settings c;
    c.DimSize = model::item::DimSizeTwo;
    c.Dist2 = dist2;
    return c;
}

}  // namespace testsupport
