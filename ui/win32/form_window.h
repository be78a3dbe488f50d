// The window on Windows without Qt: a native top-level window whose controls are Win32
// common controls built from the form's layout table (ui/form_layout.h), the same
// captions, items, positions and sizes as the Qt window, and a thin skin over the
// form's presenter (ui/form_presenter.h), which decides everything the window does.
// The map and the chart are drawn by the view code on memory canvases over the pixels
// of device-independent bitmaps (platform/memory_canvas.h), their texts by GDI; one
// Win32 timer steps the run; the saves ask through the system's save dialog, and the
// presenter makes and writes their files. The test hooks (--grab, --play-to,
// --keep-open) are the form's (ui/test_hooks.h).
#pragma once

#include "model/settings.h"
#include "ui/form_view.h"
#include "ui/test_hooks.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui::win32 {

struct WindowOptions {
    std::optional<std::uint32_t> Seed;      // --seed, or the replayed row's
    std::optional<model::Settings> Choice;  // the replayed row's choices; none: the opening ones
    TestHookOptions Hooks;
};

// Shows the window and runs its message loop until it closes; the process's exit code.
int RunFormWindow(const WindowOptions& options);

}  // namespace ui::win32
