// The world's settings and the seed as a front end takes them typed into edits: size
// ("80x40" or "N"), radius, noise and seed (empty: each set-up draws its own). Each text
// is read by the settings table (model::ParseSetting), as the runner reads its options,
// and the world across them by model::SettingsProblem; the first problem names the
// field and what it allows ("radius: \"0\" is below 1; give a whole number 1 .. 49"),
// the line a front end shows under its edits while the text is typed. The browser page
// reads its edits through this; the window's settings entry reads the same texts alike.
#pragma once

#include "model/settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace run {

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

}  // namespace run
