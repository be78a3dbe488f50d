/*
 * Gives an empty TextMask whatever the font and text are.
 */
#include "platform/system_text.h"

namespace platform {

TextMask SystemTextMask(const TFont&, const std::string&)
{
    return {};
}

}  // namespace platform
