/*
 * Hands out one constant table, so loading cannot fail and the error text is left untouched.
 */
#include "cli/picture_parts.h"

#include "platform/system_text.h"

namespace cli {

namespace {

std::shared_ptr<void> StartNothing()
{
    return nullptr;
}

const QtParts Parts{QtPartsVersion, &StartNothing, &platform::SystemTextMask, nullptr, nullptr};

}  // namespace

const QtParts* LoadPictureParts(std::string&)
{
    return &Parts;
}

}  // namespace cli
