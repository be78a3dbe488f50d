// The runner built without Qt draws no pictures.
#include "cli/picture_output.h"

namespace cli {

std::variant<std::unique_ptr<PictureOutput>, std::string> StartPictures()
{
    return std::string("this tavrel was built without Qt and draws no pictures (the log and --csv work as "
                       "usual); pictures need a build with Qt, such as the window's");
}

}  // namespace cli
