// The runner's pictures (--map-png, --chart-png) behind a face without Qt, so that the
// runner builds where Qt is not at hand (the Windows build tested under Wine): the
// build links either pictures.cpp (Qt, the view code on image canvases) or
// pictures_absent.cpp, which has none and says so.
#pragma once

#include "model/model_state.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace cli {

class PictureOutput {
public:
    virtual ~PictureOutput() = default;
    virtual void ShowSetUp(const model::Model& m) = 0;
    virtual void ShowCell(const model::Model& m, int x, int y) = 0;
    virtual void ShowRoundBand(const model::Model& m, int roundNo) = 0;
    // The PNG file's bytes; nothing when encoding failed.
    virtual std::optional<std::string> MapPng() = 0;
    virtual std::optional<std::string> ChartPng() = 0;
};

// The pictures of this build, or one line saying why it has none.
std::variant<std::unique_ptr<PictureOutput>, std::string> StartPictures();

}  // namespace cli
