// The window's layout as data, without any toolkit: every control of the form and of
// what was added beside it (pace, Stop, seed, the look-back strip), with its name,
// kind, parent, place, caption, font, colours and tooltip, in the order the controls
// are created (which is also their stacking order). Each skin builds its widgets from
// this one table, so that every skin shows the same captions, items, positions and
// sizes. Positions and sizes are pixels in the parent's client area (96 pixels per
// inch); fonts are the form's families, which the skins substitute by installed ones.
//
// Radio groups take their caption, items and columns from the settings table
// (model::SettingRows()); their row here gives the place and the font only.
#pragma once

#include "platform/colours.h"
#include "view/workbench_boxes.h"

#include <array>
#include <optional>
#include <string_view>

namespace ui {

enum class FormControl {
    Form1,  // the window itself, the parent of the others
    Label3,
    MapBox,
    ProcessBox,
    Label2,
    Panel1,
    RadioGroup2,
    BitBtn1,
    BitBtn2,
    Edit1,
    Edit2,
    Memo1,
    RadioGroup1,
    StaticText1,
    StaticText2,
    RadioGroup3,
    RadioGroup4,
    RadioGroup5,
    RadioGroup6,
    RadioGroup7,
    PaceLabel1,
    PaceBar1,
    SeedLabel1,
    StopBtn1,
    RoundBar1,
    RoundLabel1,
    ReplayBtn1,
    SavePictureBtn1,
    SaveMovieBtn1,
    SaveChartBtn1,
    // The workbench column right of the form: the world's settings, the seed and the
    // fixed share as typed, the message about them, the monitors, how the run ended, an agent's decision.
    SizeLabel1,
    SizeEdit1,
    RadiusLabel1,
    RadiusEdit1,
    NoiseLabel1,
    NoiseEdit1,
    SeedEditLabel1,
    SeedEdit1,
    FixedShareLabel1,
    FixedShareEdit1,
    FixedStrategyLabel1,
    FixedStrategyEdit1,
    SettingsNote1,
    MonitorBox,
    EndLabel1,
    DecisionBox,
    // Painting, below the decision: the brushes, what is painted, and what to do with it.
    PaintLabel1,
    LookBtn1,
    PaintBtn1,
    PaintBtn2,
    PaintBtn3,
    PaintBtn4,
    PaintBtn5,
    FixBtn1,
    UnfixBtn1,
    PaintNote1,
    ContinueBtn1,
    SavePaintBtn1,
    ClearPaintBtn1,
    // Below the workbench column, in the strip's row: the experiments' dialog.
    ExperimentBtn1,
};

constexpr int FormControlCount = 60;

enum class ControlKind {
    Window,
    Label,
    PaintBox,    // a picture the views draw on (platform::Canvas)
    Panel,       // two raised bevels of one pixel
    RadioGroup,  // caption and items in columns, from the settings table
    BitBtn,      // a push button with a two-glyph bitmap left of its caption
    Button,
    Edit,
    Memo,        // several lines, both scroll bars always shown, words wrapped
    TrackBar,    // a horizontal slider
};

// The colours a control's background takes beyond the window's own.
enum class Background {
    Window,         // the window's colour
    Fixed,          // Fill
    ScrollBar,      // the system's scroll bar colour (Panel1)
    Info,           // the system's tooltip background (StaticText1)
    HighlightText,  // the system's highlighted text colour (StaticText2)
};

struct FormRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const FormRect&) const = default;
};

struct FormFont {
    std::string_view Family;  // "": the window's font
    int Points = 10;
    bool Bold = false;
};

struct ControlPlace {
    FormControl Id = FormControl::Form1;
    std::string_view Name;  // the form's name of the control ("RadioGroup3")
    ControlKind Kind = ControlKind::Window;
    FormControl Parent = FormControl::Form1;
    FormRect Bounds;
    std::string_view Caption{};  // button, label and window captions; "" for none
    FormFont Font;
    std::optional<platform::TColor> TextColour{};  // none: the style's
    Background Back = Background::Window;
    platform::TColor Fill = platform::clBlack;  // with Background::Fixed
    std::string_view Hint{};   // the tooltip, where it never changes
    std::string_view Glyph{};  // a bit button's bitmap: the file name of its two glyphs
    int SettingIndex = -1;     // a radio group: its row in model::SettingRows()
};

// The window's client area: the form's 764 x 659, then the strip for looking back below
// it and the workbench column right of both.
constexpr int FormWidth = 764;
constexpr int WorkbenchLeft = FormWidth + 8;
constexpr int WorkbenchWidth = 372;
constexpr int ClientWidth = WorkbenchLeft + WorkbenchWidth + 8;
constexpr int FormHeight = 659;
constexpr int StripHeight = 36;
constexpr int ClientHeight = FormHeight + StripHeight;

constexpr std::string_view WindowTitle = "Tavrel 2020";

// Every control, Form1 first, then in creation order.
const std::array<ControlPlace, FormControlCount>& FormLayout();
const ControlPlace& PlaceOf(FormControl id);
// A control's bounds in the window's client area (a group in the panel lies in it).
FormRect BoundsInWindow(FormControl id);

// RadioGroup1 .. RadioGroup7 in the order of model::SettingRows().
const std::array<FormControl, 7>& RadioGroupControls();
// The radio group of setting row settingIndex (0 .. 6).
FormControl RadioGroupControl(int settingIndex);

// The order Tab visits the controls: Start, End, the panel's group, the counters, the
// memo, the other groups in the form's order, then the controls beside the form's, the
// setting edits, the painting's buttons, and Experiment… last.
const std::array<FormControl, 37>& TabOrder();

// The edits of the workbench the user types settings into, in tab order.
const std::array<FormControl, 6>& SettingEdits();

// The painting's buttons: the brushes (look, strategies 1 .. 5, fix, unfix), then
// Continue from here, Save painted and Clear paint.
const std::array<FormControl, 11>& PaintButtons();

// The counters Edit1 and Edit2 keep their place and grow to the right, up to this
// width, where a round limit or a world's agents have more digits than their 40 pixels
// show; the pace control and the seed stand right of that.
constexpr int CounterRoom = 68;

// The monitors' columns in MonitorBox (view::DrawMonitorBox), in the boxes' font
// (view::BoxFont()): a figure's value stands at least MonitorGap pixels right of the
// widest label, and a strategy's share as far right of the widest count (a world of
// 4096 x 4096 agents).
const view::MonitorColumns& MonitorLayout();
constexpr int MonitorGap = 8;

// Rounds a Page Up or Page Down moves the round control.
constexpr int PageRounds = 10;

}  // namespace ui
