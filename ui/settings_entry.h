// The world's settings and the seed as the window's workbench takes them typed: size
// ("80x40" or "N"), radius, noise and seed (empty: each set-up draws its own). Each text
// is read by the settings table (model::ParseSetting), as the runner reads its options,
// and the world across them by model::SettingsProblem; the first problem, naming the
// field and what it allows, is what the window shows under the edits while the text is
// typed. The presenter takes the settings only once every text reads.
#pragma once

#include "model/settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ui {

struct TypedSettings {
    std::string Size, Radius, Noise, Seed;
    bool operator==(const TypedSettings&) const = default;
};

struct TypedResult {
    model::Settings Choice;              // base with the world typed, where every text reads
    std::optional<std::uint32_t> Seed;   // none: the seed edit is empty
    std::optional<std::string> Problem;  // the first problem; none when every text reads
};

// The typed texts over base's other settings.
TypedResult ReadTypedSettings(const model::Settings& base, const TypedSettings& typed);

// The texts the edits show for settings and seed: each setting's canonical text, the
// seed's number or "" for none.
TypedSettings TypedTextsOf(const model::Settings& settings, std::optional<std::uint32_t> seed);

}  // namespace ui
