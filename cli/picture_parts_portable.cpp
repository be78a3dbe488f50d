#include "cli/picture_parts.h"

#include "cli/portable_pictures.h"
#include "platform/system_text.h"

namespace cli {

namespace {

std::unique_ptr<RunPictures> MakeRunPictures()
{
    return std::make_unique<PortablePictures>(platform::SystemTextMask);
}

std::optional<std::string> MovieGif(const run::RunHistory& history, int delayMs)
{
    return PortableMovieGif(history, delayMs, platform::SystemTextMask);
}

const QtParts Parts{QtPartsVersion, &MakeRunPictures, &MovieGif, nullptr, nullptr};

}  // namespace

const QtParts* LoadPictureParts(std::string&)
{
    return &Parts;
}

}  // namespace cli
