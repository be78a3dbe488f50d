/*
 * Passes the request and the caller's error string straight to LoadQtParts.
 */
#include "cli/picture_parts.h"

namespace cli {

const QtParts* LoadPictureParts(std::string& error)
{
    return LoadQtParts(error);
}

}  // namespace cli
