// The world's settings, the fixed share and the seed as a front end takes them typed
// into edits: size ("80x40" or "N"), radius, noise, seed (empty: each set-up draws its
// own), the share of agents held fixed ("0.1") and the strategy they are held at ("own"
// or "1" .. "5", which must be one of the settings' strategies). Each text
// is read by the settings table (model::ParseSetting), as the runner reads its options,
// and the world across them by model::SettingsProblem; the first problem names the
// field and what it allows ("radius: \"0\" is below 1; give a whole number 1 .. 49"),
// the line a front end shows under its edits while the text is typed. The window
// (ui/form_presenter) and the browser page (web/page) read their edits through this.
#pragma once

#include "model/settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace run {

struct TypedSettings {
    std::string Size, Radius, Noise, Seed;
    // The default's texts, so that a front end without these edits holds no share.
    std::string FixedShare = "0.0", FixedStrategy = "own";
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
