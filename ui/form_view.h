// What a skin of the window implements for the form's presenter (form_presenter.h):
// the few things only a toolkit can do. The presenter decides everything the window
// does and tells the view what to show; the view owns the widgets (built from
// FormLayout()), one timer and the file dialog, and forwards the user's actions to
// the presenter. Controls are named by FormControl; texts are UTF-8 (a memo's lines
// joined by "\n" or, from the system's own edit, "\r\n").
//
// Setting a control's state from here never counts as the user's action: a skin must
// not forward the change it was told to make (no ItemChosen for SetChecked, no
// RoundChosen for SetSlider).
#pragma once

#include "model/settings.h"
#include "platform/canvas.h"
#include "platform/memory_canvas.h"
#include "platform/raster.h"
#include "run/run_history.h"
#include "run/run_label.h"
#include "ui/form_layout.h"
#include "ui/pace.h"
#include "view/recorded_round.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The paint boxes: the form's map and chart, the workbench's monitors and decision.
enum class FormBox { Map, Chart, Monitor, Decision };
constexpr int FormBoxCount = 4;

// The control of a paint box.
constexpr FormControl BoxControl(FormBox box)
{
    switch (box) {
    case FormBox::Map: return FormControl::MapBox;
    case FormBox::Chart: return FormControl::ProcessBox;
    case FormBox::Monitor: return FormControl::MonitorBox;
    default: return FormControl::DecisionBox;
    }
}

// The files the window saves.
enum class SaveKind {
    Picture,  // the map and the chart as shown, side by side, as PNG
    Movie,    // every round of the recorded run as an animated GIF
    Chart,    // the whole recorded run's chart as PNG
};

// What a skin hands its pixels to.
using PixelsUse = std::function<void(const platform::raster::Pixels& pixels)>;

// The run a saved file shows, for its metadata.
struct SavedRun {
    model::Settings Choice;
    std::uint32_t Seed = 0;
    // The population and fixed agents it started from, where given (painted).
    run::RunInputs Inputs;
};

class FormView {
public:
    virtual ~FormView() = default;

    // An edit's or label's text; for Form1 the window's title.
    virtual void SetText(FormControl control, const std::string& text) = 0;
    virtual std::string TextOf(FormControl control) const = 0;
    virtual void SetHint(FormControl control, const std::string& hint) = 0;
    virtual void SetEnabled(FormControl control, bool enabled) = 0;
    // Gives the keyboard focus to an enabled control.
    virtual void SetFocus(FormControl control) = 0;
    // Moves or sizes a control (bounds in its parent's client area, as the layout's).
    virtual void SetBounds(FormControl control, const FormRect& bounds) = 0;
    // The width an edit needs to show text whole in its font, frame and margins included.
    virtual int FitWidth(FormControl control, const std::string& text) const = 0;
    // Selects item itemIndex of a radio group; -1 selects none.
    virtual void SetChecked(FormControl group, int itemIndex) = 0;
    // A track bar's range 0 .. maximum and its position.
    virtual void SetSlider(FormControl bar, int maximum, int position) = 0;
    virtual void AppendMemoLine(const std::string& line) = 0;
    // Lines in order, as that many AppendMemoLine calls add them; a skin may add them in
    // one go (a run at the fastest pace logs many rounds between two frames).
    virtual void AppendMemoLines(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            AppendMemoLine(line);
    }

    // The picture of a paint box, drawn on at any time; the box shows what was drawn in
    // the areas marked changed at the next ShowChanges (or whenever it repaints).
    virtual platform::Canvas& CanvasOf(FormBox box) = 0;
    virtual void MarkChanged(FormBox box, const FormRect& area) = 0;
    virtual void ShowChanges(FormBox box) = 0;
    // The window's outer size (frame included), to which the views' backgrounds reach.
    virtual int OuterWidth() const = 0;
    virtual int OuterHeight() const = 0;

    // The one timer: calls FormPresenter::TimerTick once, wait after now; a new start
    // replaces a pending one.
    virtual void StartTimer(Millis wait) = 0;
    virtual void StopTimer() = 0;

    // The file to save to (the system's save dialog): caption, suggested file name and
    // filter ("PNG pictures (*.png)"); empty when the user cancelled.
    virtual std::string AskSavePath(const std::string& caption, const std::string& suggested,
                                    const std::string& filter) = 0;
    // The saves' pixels and glyphs; the presenter encodes and writes the files
    // (recorded_files.h). The pixels handed out stay valid until the box is drawn on again.
    // A paint box's picture as drawn on CanvasOf(box).
    virtual platform::raster::Pixels PixelsOf(FormBox box) = 0;
    // The glyphs of texts drawn on the saved movie's frames.
    virtual platform::TextRenderer TextGlyphs() const = 0;
    // Draws the chart of the whole run (view/qt) and hands its pixels to use, while they
    // live; false where the skin has no such chart.
    virtual bool DrawWholeRunChart(const view::RecordedRun& run, const PixelsUse& use) = 0;
    // The window's client area as its controls show it, handed to use while the pixels
    // live; false when it cannot be read.
    virtual bool GrabWindow(const PixelsUse& use) = 0;
    // A warning the user must confirm.
    virtual void ShowWarning(const std::string& caption, const std::string& message) = 0;
    // Closes the window (End).
    virtual void CloseWindow() = 0;
};

}  // namespace ui
