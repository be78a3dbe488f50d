// The setting edits' texts as the page and the window read them (run/typed_settings.h):
// the input's bytes cut at NUL into size, radius, noise, seed, fixed share and fixed
// strategy. Any texts give either
// one line naming a problem, or settings whose world holds and whose texts read back to
// the same settings and seed.
#include "run/typed_settings.h"
#include "tests/fuzz/fuzz_args.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> texts = fuzzsupport::Arguments(data, size);
    texts.resize(6);
    const run::TypedSettings typed{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]};
    const run::TypedResult read = run::ReadTypedSettings(model::OpeningSettings(), typed);
    if (read.Problem) {
        Require(!read.Problem->empty() && read.Problem->find('\n') == std::string::npos);
        return 0;
    }
    Require(!model::SettingsProblem(read.Choice));
    const run::TypedResult again = run::ReadTypedSettings(model::OpeningSettings(), run::TypedTextsOf(read.Choice, read.Seed));
    Require(!again.Problem && again.Choice == read.Choice && again.Seed == read.Seed);
    return 0;
}
