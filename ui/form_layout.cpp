/*
 * Keeps the place, caption, font, colours and hint of the form's controls in one table and answers
 * questions about it. MakeLayout fills the table through small helpers; FormLayout builds it on
 * first use, checks that its order is that of FormControl, and hands out the same table from then
 * on. PlaceOf indexes it by control, and BoundsInWindow adds up parent offsets on top of that. The
 * remaining functions give fixed lists of controls, some of whose positions carry meaning, so
 * entries cannot be reordered freely.
 */
#include "ui/form_layout.h"

#include "model/settings.h"

#include <stdexcept>

namespace ui {

namespace {

// The form's font families.
constexpr std::string_view PGothic = "ＭＳ Ｐゴシック";
constexpr std::string_view Gothic = "ＭＳ ゴシック";
constexpr std::string_view Georgia = "Georgia";
constexpr std::string_view ArialBlack = "Arial Black";

// A default font for the two track bars, which have no caption to draw.
constexpr FormFont WindowFont{};

// The counters' left edge, and the right edge of the room they may grow into.
constexpr int CounterLeft = 542;
// The pace and seed controls are placed from this edge, so a change of CounterRoom moves them
// along and alters the widths of PaceBar1 and SeedLabel1.
constexpr int CounterRight = CounterLeft + CounterRoom;

// The look-back strip's row of controls, below the form.
constexpr int StripTop = FormHeight + 6;

// Makes a radio group in 10 point bold of the given family, navy on a fixed cream ground.
// settingIndex is the row of model::SettingRows() that supplies the caption and the items, which
// is why the caption here stays empty. The parent is a parameter because RadioGroup2 sits in
// Panel1 while the other groups sit in Form1.
ControlPlace Group(FormControl id, std::string_view name, FormControl parent, FormRect bounds,
                   std::string_view family, int settingIndex)
{
    // Filled by position, so this line depends on the order of ControlPlace's fields: a field
    // added or moved among the first eight needs a change here and in the plain helper below.
    ControlPlace place{id, name, ControlKind::RadioGroup, parent, bounds, {}, {family, 10, true}, platform::clNavy};
    place.Back = Background::Fixed;
    place.Fill = platform::clCream;
    place.SettingIndex = settingIndex;
    return place;
}

// Entries must stand in the order of FormControl, because PlaceOf uses the control's value as the
// index. Bounds are relative to the parent. A new control needs its enumerator and its entry at
// the same position, and a place in TabOrder if the keyboard is to reach it.
std::array<ControlPlace, FormControlCount> MakeLayout()
{
    using enum FormControl;
    using K = ControlKind;
    // Makes a control whose parent is Form1, with no text colour of its own. Form1 goes through it
    // too and so becomes its own parent, which is what ends the walk in BoundsInWindow.
    const auto plain = [](FormControl id, std::string_view name, ControlKind kind, FormRect bounds,
                          std::string_view caption, FormFont font) {
        return ControlPlace{id, name, kind, Form1, bounds, caption, font, std::nullopt};
    };
    // This helper and the next two take a place by value and return the changed copy, so that
    // calls can be nested: BitBtn1 goes through plain, then coloured, then glyph.
    const auto hinted = [](ControlPlace place, std::string_view hint) {
        place.Hint = hint;
        return place;
    };
    // Without a text colour the field is left empty, and without a fill it is black. Back and Fill
    // are both overwritten, so a place passed through twice keeps the last call's values.
    const auto coloured = [](ControlPlace place, std::optional<platform::TColor> text, Background back,
                             platform::TColor fill = platform::clBlack) {
        place.TextColour = text;
        place.Back = back;
        place.Fill = fill;
        return place;
    };
    const auto glyph = [](ControlPlace place, std::string_view file) {
        place.Glyph = file;
        return place;
    };
    // Several numbers hang together. RadioGroup1, RadioGroup3 to RadioGroup7 and both bit buttons
    // lie over Panel1's area but belong to Form1, so their bounds are the window's. PaceBar1 and
    // SeedLabel1 subtract their own offsets from the width and so both end at FormWidth - 8. The
    // strategy buttons are 26 wide and step by 30, from WorkbenchLeft + 98 to + 218.
    // ClearPaintBtn1 ends at 278 + 94 = 372, in line with the right edge of MonitorBox and
    // DecisionBox.
    return {{
        plain(Form1, "Form1", K::Window, {0, 0, ClientWidth, ClientHeight}, WindowTitle, {PGothic, 12, true}),
        coloured(plain(Label3, "Label3", K::Label, {458, 82, 66, 16}, "Iteration", {Georgia, 10, true}),
                 platform::clBlack, Background::Window),
        coloured(plain(MapBox, "MapBox", K::PaintBox, {30, 60, 400, 400}, "", {ArialBlack, 8, false}), std::nullopt,
                 Background::Fixed, platform::clBlack),
        coloured(plain(ProcessBox, "ProcessBox", K::PaintBox, {438, 108, 251, 352}, "", {PGothic, 8, false}),
                 std::nullopt, Background::Window, platform::clWhite),
        coloured(plain(Label2, "Label2", K::Label, {458, 52, 48, 16}, "Round", {Georgia, 10, true}), platform::clBlack,
                 Background::Window),
        coloured(plain(Panel1, "Panel1", K::Panel, {192, 468, 497, 182}, "", {PGothic, 12, true}), std::nullopt,
                 Background::ScrollBar),
        Group(RadioGroup2, "RadioGroup2", Panel1, {16, 76, 101, 76}, Gothic, 1),
        glyph(coloured(plain(BitBtn1, "BitBtn1", K::BitBtn, {584, 552, 72, 24}, "Start", {Gothic, 10, true}),
                       platform::clBlack, Background::Window),
              "start.bmp"),
        glyph(coloured(plain(BitBtn2, "BitBtn2", K::BitBtn, {584, 596, 72, 24}, "End", {Gothic, 10, true}),
                       platform::clBlack, Background::Window),
              "end.bmp"),
        plain(Edit1, "Edit1", K::Edit, {CounterLeft, 46, 40, 21}, "", {PGothic, 10, false}),
        plain(Edit2, "Edit2", K::Edit, {CounterLeft, 78, 40, 21}, "", {PGothic, 10, false}),
        plain(Memo1, "Memo1", K::Memo, {24, 472, 160, 152}, "", {PGothic, 10, false}),
        Group(RadioGroup1, "RadioGroup1", Form1, {212, 480, 101, 60}, Gothic, 0),
        coloured(plain(StaticText1, "StaticText1", K::Label, {30, 9, 375, 34}, "Distance Model of Tavrel",
                       {ArialBlack, 16, false}),
                 platform::clNavy, Background::Info),
        coloured(plain(StaticText2, "StaticText2", K::Label, {429, 11, 191, 27}, "Demo Ver.1  2020.6.9",
                       {ArialBlack, 12, false}),
                 std::nullopt, Background::HighlightText),
        Group(RadioGroup3, "RadioGroup3", Form1, {321, 480, 112, 56}, PGothic, 2),
        Group(RadioGroup4, "RadioGroup4", Form1, {321, 544, 112, 80}, PGothic, 3),
        Group(RadioGroup5, "RadioGroup5", Form1, {441, 480, 128, 56}, PGothic, 4),
        Group(RadioGroup6, "RadioGroup6", Form1, {441, 540, 127, 80}, PGothic, 5),
        Group(RadioGroup7, "RadioGroup7", Form1, {584, 480, 88, 64}, PGothic, 6),
        // Beyond the form: right of the counters, and right of the panel beside Start.
        plain(PaceLabel1, "PaceLabel1", K::Label, {CounterRight + 6, 47, 40, 16}, "Pace", {Georgia, 10, true}),
        plain(PaceBar1, "PaceBar1", K::TrackBar, {CounterRight + 48, 44, FormWidth - 8 - CounterRight - 48, 22}, "",
              WindowFont),
        plain(SeedLabel1, "SeedLabel1", K::Label, {CounterRight + 6, 80, FormWidth - 8 - CounterRight - 6, 18}, "",
              {PGothic, 10, false}),
        hinted(plain(StopBtn1, "StopBtn1", K::Button, {696, 552, 60, 24}, "Stop", {Gothic, 10, true}),
               "Ends the run after the current round, with its closing report (Esc)"),
        // The strip below the form.
        hinted(plain(RoundBar1, "RoundBar1", K::TrackBar, {24, StripTop + 1, 300, 22}, "", WindowFont),
               "The rounds of the last run: once it has ended, shows any of them "
               "(arrow keys, Page Up/Down, Home/End, wheel)"),
        plain(RoundLabel1, "RoundLabel1", K::Label, {330, StripTop + 3, 40, 18}, "", {PGothic, 10, false}),
        hinted(plain(ReplayBtn1, "ReplayBtn1", K::Button, {376, StripTop, 64, 24}, "Replay", {Gothic, 10, false}),
               "Plays the last run again from round 0 at the chosen pace (Stop or Esc ends it)"),
        hinted(plain(SavePictureBtn1, "SavePictureBtn1", K::Button, {448, StripTop, 104, 24}, "Save picture…",
                     {Gothic, 10, false}),
               "Saves the map and the chart as shown, as a PNG picture"),
        hinted(plain(SaveMovieBtn1, "SaveMovieBtn1", K::Button, {556, StripTop, 96, 24}, "Save movie…",
                     {Gothic, 10, false}),
               "Saves every round of the last run as an animated GIF"),
        hinted(plain(SaveChartBtn1, "SaveChartBtn1", K::Button, {656, StripTop, 100, 24}, "Save chart…",
                     {Gothic, 10, false}),
               "Saves the chart of the whole last run, every round, as a PNG picture"),
        // The workbench column.
        plain(SizeLabel1, "SizeLabel1", K::Label, {WorkbenchLeft, 14, 50, 18}, "Size", {Georgia, 10, true}),
        hinted(plain(SizeEdit1, "SizeEdit1", K::Edit, {WorkbenchLeft + 52, 12, 84, 21}, "", {PGothic, 10, false}),
               "The world's width x height, as 80x40, or N for N x N (3 .. 4096 a side)"),
        plain(RadiusLabel1, "RadiusLabel1", K::Label, {WorkbenchLeft + 144, 14, 58, 18}, "Radius", {Georgia, 10, true}),
        hinted(plain(RadiusEdit1, "RadiusEdit1", K::Edit, {WorkbenchLeft + 204, 12, 52, 21}, "", {PGothic, 10, false}),
               "The neighbourhood's rings, at most (smaller side - 1) / 2"),
        plain(NoiseLabel1, "NoiseLabel1", K::Label, {WorkbenchLeft, 42, 50, 18}, "Noise", {Georgia, 10, true}),
        hinted(plain(NoiseEdit1, "NoiseEdit1", K::Edit, {WorkbenchLeft + 52, 40, 84, 21}, "", {PGothic, 10, false}),
               "The chance that an agent takes a strategy drawn at random, 0 .. 1"),
        plain(SeedEditLabel1, "SeedEditLabel1", K::Label, {WorkbenchLeft + 144, 42, 58, 18}, "Seed",
              {Georgia, 10, true}),
        hinted(plain(SeedEdit1, "SeedEdit1", K::Edit, {WorkbenchLeft + 204, 40, 100, 21}, "", {PGothic, 10, false}),
               "The seed every set-up draws from, 0 .. 4294967295; empty: each set-up draws its own"),
        plain(FixedShareLabel1, "FixedShareLabel1", K::Label, {WorkbenchLeft, 70, 50, 18}, "Fixed",
              {Georgia, 10, true}),
        hinted(plain(FixedShareEdit1, "FixedShareEdit1", K::Edit, {WorkbenchLeft + 52, 68, 84, 21}, "",
                     {PGothic, 10, false}),
               "The share of agents drawn after the set-up and held fixed, 0 .. 1 (--fixed-share)"),
        plain(FixedStrategyLabel1, "FixedStrategyLabel1", K::Label, {WorkbenchLeft + 144, 70, 58, 18}, "Held",
              {Georgia, 10, true}),
        hinted(plain(FixedStrategyEdit1, "FixedStrategyEdit1", K::Edit, {WorkbenchLeft + 204, 68, 52, 21}, "",
                     {PGothic, 10, false}),
               "The strategy the fixed share is held at, 1 .. 5, or own: each keeps the one it drew "
               "(--fixed-strategy)"),
        plain(SettingsNote1, "SettingsNote1", K::Label, {WorkbenchLeft, 94, WorkbenchWidth, 34}, "",
              {PGothic, 10, false}),
        coloured(plain(MonitorBox, "MonitorBox", K::PaintBox, {WorkbenchLeft, 132, 372, 90}, "", {PGothic, 8, false}),
                 std::nullopt, Background::Fixed, platform::clWhite),
        plain(EndLabel1, "EndLabel1", K::Label, {WorkbenchLeft, 226, WorkbenchWidth, 18}, "", {PGothic, 10, true}),
        coloured(plain(DecisionBox, "DecisionBox", K::PaintBox, {WorkbenchLeft, 250, 372, 160}, "",
                       {PGothic, 8, false}),
                 std::nullopt, Background::Fixed, platform::clWhite),
        plain(PaintLabel1, "PaintLabel1", K::Label, {WorkbenchLeft, 421, 44, 18}, "Paint", {Georgia, 10, true}),
        hinted(plain(LookBtn1, "LookBtn1", K::Button, {WorkbenchLeft + 46, 418, 48, 24}, "Look", {Gothic, 10, false}),
               "No painting: a click on the map explains that agent's decision"),
        hinted(plain(PaintBtn1, "PaintBtn1", K::Button, {WorkbenchLeft + 98, 418, 26, 24}, "1", {Gothic, 10, false}),
               "Drag over the map to give agents strategy 1"),
        hinted(plain(PaintBtn2, "PaintBtn2", K::Button, {WorkbenchLeft + 128, 418, 26, 24}, "2", {Gothic, 10, false}),
               "Drag over the map to give agents strategy 2"),
        hinted(plain(PaintBtn3, "PaintBtn3", K::Button, {WorkbenchLeft + 158, 418, 26, 24}, "3", {Gothic, 10, false}),
               "Drag over the map to give agents strategy 3"),
        hinted(plain(PaintBtn4, "PaintBtn4", K::Button, {WorkbenchLeft + 188, 418, 26, 24}, "4", {Gothic, 10, false}),
               "Drag over the map to give agents strategy 4"),
        hinted(plain(PaintBtn5, "PaintBtn5", K::Button, {WorkbenchLeft + 218, 418, 26, 24}, "5", {Gothic, 10, false}),
               "Drag over the map to give agents strategy 5"),
        hinted(plain(FixBtn1, "FixBtn1", K::Button, {WorkbenchLeft + 250, 418, 40, 24}, "Fix", {Gothic, 10, false}),
               "Drag over the map to fix agents: they keep their strategy (a white mark)"),
        hinted(plain(UnfixBtn1, "UnfixBtn1", K::Button, {WorkbenchLeft + 294, 418, 56, 24}, "Unfix",
                     {Gothic, 10, false}),
               "Drag over the map to take the fixed mark off agents"),
        plain(PaintNote1, "PaintNote1", K::Label, {WorkbenchLeft, 446, WorkbenchWidth, 34}, "", {PGothic, 10, false}),
        hinted(plain(ContinueBtn1, "ContinueBtn1", K::Button, {WorkbenchLeft, 484, 150, 24}, "Continue from here",
                     {Gothic, 10, false}),
               "Starts a run from the round shown, as painted, with the last run's fixed agents"),
        hinted(plain(SavePaintBtn1, "SavePaintBtn1", K::Button, {WorkbenchLeft + 156, 484, 116, 24}, "Save painted…",
                     {Gothic, 10, false}),
               "Saves the painted population as a history file (--initial FILE:0) and the fixed agents as a "
               "mask file (--fixed FILE), so that the run's records name them"),
        hinted(plain(ClearPaintBtn1, "ClearPaintBtn1", K::Button, {WorkbenchLeft + 278, 484, 94, 24}, "Clear paint",
                     {Gothic, 10, false}),
               "Forgets the painting: the population shown is the one set up or recorded"),
        hinted(plain(ExperimentBtn1, "ExperimentBtn1", K::Button, {WorkbenchLeft, StripTop, 112, 24}, "Experiment…",
                     {Gothic, 10, false}),
               "Plays many runs over values, lists or ranges of the settings, as tavrel sweep does, "
               "and plots their results"),
    }};
}

}  // namespace

// The table is built on the first call, and C++ makes that safe when several threads arrive
// together. The reference stays good until the program ends its statics.
const std::array<ControlPlace, FormControlCount>& FormLayout()
{
    // MakeLayout must not reach back to FormLayout or PlaceOf: entering this initialisation again
    // while it runs is undefined.
    static const std::array<ControlPlace, FormControlCount> layout = [] {
        auto made = MakeLayout();
        // Compares each entry's Id with its index. With Label3 and MapBox swapped, entry 1 would
        // hold the control of value 2, and the first use would throw instead of later lookups
        // quietly giving the wrong control. After a throw the table counts as not built, so the
        // next call tries again.
        for (std::size_t i = 0; i < made.size(); ++i)
            if (static_cast<std::size_t>(made[i].Id) != i)
                throw std::logic_error("the form's layout is out of the order of FormControl");
        return made;
    }();
    return layout;
}

// Passes on the view's own columns instead of a copy, so that the fit checks measure against the
// same numbers. They count from the left edge of MonitorBox, as LayoutFitProblems relies on when
// it takes columns.Value from the box's width.
const view::MonitorColumns& MonitorLayout()
{
    return view::BoxMonitorColumns;
}

// The index is not checked, so id must be a real control; the order check in FormLayout is what
// makes the entry found the right one.
const ControlPlace& PlaceOf(FormControl id)
{
    return FormLayout()[static_cast<std::size_t>(id)];
}

// Turns bounds relative to a parent into bounds in the window. RadioGroup2 at 16, 76 inside Panel1
// at 192, 468 comes out at 208, 544, still 101 x 76. A control that sits directly in Form1 comes
// back unchanged.
FormRect BoundsInWindow(FormControl id)
{
    // A copy, so the offsets added below do not reach the shared table.
    FormRect r = PlaceOf(id).Bounds;
    // Climbs until the parent is Form1, whose own offset is not added because it is the window
    // itself. A chain of parents that did not lead to Form1 would keep this loop from ending.
    for (FormControl parent = PlaceOf(id).Parent; parent != FormControl::Form1; parent = PlaceOf(parent).Parent) {
        r.Left += PlaceOf(parent).Bounds.Left;
        r.Top += PlaceOf(parent).Bounds.Top;
    }
    return r;
}

const std::array<FormControl, 7>& RadioGroupControls()
{
    // Stops the build when the model's number of radio groups changes, so that the list below and
    // the array's size are changed with it.
    static_assert(model::RadioGroupCount == 7);
    using enum FormControl;
    // The position is the setting index: RadioGroup1 is 0 and RadioGroup7 is 6. It must agree with
    // the index passed to Group in MakeLayout, where the groups stand in another order,
    // RadioGroup2 first.
    static const std::array<FormControl, 7> groups = {RadioGroup1, RadioGroup2, RadioGroup3, RadioGroup4,
                                                      RadioGroup5, RadioGroup6, RadioGroup7};
    return groups;
}

// The reverse of a group's SettingIndex: 1 gives RadioGroup2. An index outside 0 .. 6 throws
// std::out_of_range; a negative one does too, since the cast turns it into a huge number.
FormControl RadioGroupControl(int settingIndex)
{
    return RadioGroupControls().at(static_cast<std::size_t>(settingIndex));
}

// The order in which the keyboard moves through the controls. It holds the buttons, edits, track
// bars, the memo and the radio groups, and leaves out the window, the panel, the labels and the
// paint boxes. It differs from the table's order, so neither can stand in for the other.
const std::array<FormControl, 37>& TabOrder()
{
    using enum FormControl;
    // The size must follow the list. A name too many does not compile, but one too few does: the
    // last entry would then be value 0, which is Form1.
    static const std::array<FormControl, 37> order = {
        BitBtn1,     BitBtn2,     RadioGroup2, Edit1,    Edit2,    Memo1,      RadioGroup1,
        RadioGroup3, RadioGroup4, RadioGroup5, RadioGroup6, RadioGroup7, PaceBar1, StopBtn1,
        RoundBar1,   ReplayBtn1,  SavePictureBtn1, SaveMovieBtn1, SaveChartBtn1,
        SizeEdit1,   RadiusEdit1, NoiseEdit1,  SeedEdit1, FixedShareEdit1, FixedStrategyEdit1,
        LookBtn1,    PaintBtn1,   PaintBtn2,   PaintBtn3, PaintBtn4, PaintBtn5, FixBtn1, UnfixBtn1,
        ContinueBtn1, SavePaintBtn1, ClearPaintBtn1, ExperimentBtn1};
    return order;
}

// The controls of the painting row and the three buttons that act on what was painted. The first
// eight choose what a click or a drag on the map does, and the last three carry something out at
// once.
const std::array<FormControl, 11>& PaintButtons()
{
    using enum FormControl;
    // Positions 1 to 5 match the strategy numbers of PaintBtn1 to PaintBtn5, with LookBtn1 at 0; a
    // button put in before them would break that match.
    static const std::array<FormControl, 11> buttons = {LookBtn1,  PaintBtn1, PaintBtn2,    PaintBtn3,
                                                        PaintBtn4, PaintBtn5, FixBtn1,      UnfixBtn1,
                                                        ContinueBtn1, SavePaintBtn1, ClearPaintBtn1};
    return buttons;
}

// The workbench edits that take typed settings, in the same order as in TabOrder. Edit1 and Edit2,
// which stand beside the Round and Iteration labels, are not among them.
const std::array<FormControl, 6>& SettingEdits()
{
    using enum FormControl;
    static const std::array<FormControl, 6> edits = {SizeEdit1,  RadiusEdit1,     NoiseEdit1,
                                                     SeedEdit1, FixedShareEdit1, FixedStrategyEdit1};
    return edits;
}

}  // namespace ui
