// The comparison of two skins' pictures of the window (window_picture.h), on pictures of
// the Qt window: two windows at the same state agree, and so do windows whose texts
// alone differ; a control moved by a few pixels, another background colour, another map
// or another fill is told, naming where.
#include "tests/ui/form_fixture.h"
#include "tests/ui/window_picture.h"

#include <QPalette>

#include <gtest/gtest.h>

#include <functional>

namespace {

// QWidget::grab renders the widget with its children but without the window system's frame, so the
// picture has the client size that the comparison asks for.
QImage PictureOf(ui::TForm1& form)
{
    return form.grab().toImage();
}

struct Change {
    const char* Name;
    // The first window has seed 5 in every row, so another seed is a change in itself, as in
    // AnotherMap, where Apply does nothing.
    std::uint32_t Seed;
    std::function<void(ui::TForm1&)> Apply;
    const char* Told;  // a part of a line told; "" when nothing may be told
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the struct's bytes.
void PrintTo(const Change& change, std::ostream* os) { *os << change.Name; }

class WindowPicture : public testing::TestWithParam<Change> {};

TEST_P(WindowPicture, ToldWhereTheSecondWindowDiffers)
{
    const Change& change = GetParam();
    ui::TForm1 first(5);
    uitest::ShowActive(first);
    const QImage reference = PictureOf(first);
    first.close();
    ui::TForm1 second(change.Seed);
    uitest::ShowActive(second);
    // Applied before the second picture is taken but after the window is shown, so the change acts
    // on a window already laid out.
    change.Apply(second);
    const std::vector<std::string> told = uitest::WindowPictureDifferences(reference, PictureOf(second), "one", "two");

    // Joined into one text, so that a single search covers all lines and a failure prints
    // everything that was told.
    std::string lines;
    for (const std::string& line : told)
        lines += line + "\n";
    // An empty Told allows no line at all. Otherwise one matching part is enough and further lines
    // may stand beside it, since a moved control can also change the background it leaves or
    // covers.
    if (*change.Told == '\0') {
        EXPECT_TRUE(told.empty()) << lines;
    } else {
        EXPECT_NE(lines.find(change.Told), std::string::npos) << lines;
    }
}

// Changes a copy of the form's palette, so its other colour roles stay as they were.
void SetWindowColour(ui::TForm1& form, QColor colour)
{
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, colour);
    form.setPalette(palette);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WindowPicture,
    testing::Values(
        Change{"TheSameState", 5, [](ui::TForm1&) {}, ""},
        Change{"OtherTexts", 5,
               [](ui::TForm1& form) {
                   // Only words change here, inside caption areas that the pixel step skips. The
                   // boxes keep their places, and the fill of Edit1 is still its most frequent
                   // colour with 17 written on it.
                   uitest::Controls(form).StaticText1->setText(QStringLiteral("Another title, in other words"));
                   uitest::Controls(form).Label2->setText(QStringLiteral("Runde"));
                   uitest::Controls(form).BitBtn2->setText(QStringLiteral("Ende"));
                   uitest::Controls(form).RadioGroup3->setTitle(QStringLiteral("Distanz"));
                   uitest::Controls(form).Edit1->setText(QStringLiteral("17"));
               },
               ""},
        Change{"ButtonMovedThreePixelsRight", 5,
               [](ui::TForm1& form) { uitest::Controls(form).BitBtn1->move(uitest::Controls(form).BitBtn1->pos() + QPoint(3, 0)); },
               "BitBtn1: its box is at 71x24+587+552"},
        Change{"GroupInThePanelMovedTwoPixelsUp", 5,
               [](ui::TForm1& form) { uitest::Controls(form).RadioGroup2->move(uitest::Controls(form).RadioGroup2->pos() - QPoint(0, 2)); },
               "RadioGroup2: its box is at"},
        // Its box is still found within a pixel, but its edge now covers the background.
        Change{"EditMovedOnePixelDown", 5,
               [](ui::TForm1& form) { uitest::Controls(form).Edit2->move(uitest::Controls(form).Edit2->pos() + QPoint(0, 1)); },
               "the window's background: "},
        Change{"LabelWithABackgroundShrunk", 5,
               [](ui::TForm1& form) { uitest::Controls(form).StaticText2->resize(uitest::Controls(form).StaticText2->size() - QSize(4, 0)); },
               "StaticText2: its box is at"},
        Change{"BackgroundColour", 5, [](ui::TForm1& form) { SetWindowColour(form, QColor(240, 240, 240)); },
               "the window's background: "},
        Change{"PanelColour", 5,
               [](ui::TForm1& form) {
                   // The panel has no caption area, so a new colour on its bare surface is told
                   // under its own name by the pixel step.
                   QPalette palette = uitest::Controls(form).Panel1->palette();
                   palette.setColor(QPalette::Midlight, QColor(200, 200, 200));
                   uitest::Controls(form).Panel1->setPalette(palette);
               },
               "Panel1: "},
        Change{"EditFill", 5,
               [](ui::TForm1& form) {
                   // Base is the role an edit's fill is drawn with. The edit's place is masked, so
                   // the fill step has to tell this one: 250 is fa in hexadecimal, hence #fafafa.
                   QPalette palette = uitest::Controls(form).Edit1->palette();
                   palette.setColor(QPalette::Base, QColor(250, 250, 250));
                   uitest::Controls(form).Edit1->setPalette(palette);
               },
               "Edit1: filled with #ffffff in one, #fafafa in two"},
        Change{"AnotherMap", 6, [](ui::TForm1&) {}, "MapBox: "},
        Change{"ChartBelowItsTitle", 5,
               [](ui::TForm1& form) {
                   // Draws a single pixel, as the rectangle's right and bottom are exclusive.
                   // Position (100, 200) in the box is told as (538, 308) in the window, which
                   // puts the box's corner at (438, 108). The row must stay between the plot's top
                   // and the baseline, because the areas above and below are masked and the mark
                   // would go untold there.
                   uitest::Controls(form).ProcessBox->Canvas().SetPenColor(platform::clRed);
                   uitest::Controls(form).ProcessBox->Canvas().Rectangle(100, 200, 101, 201);
                   uitest::Controls(form).ProcessBox->update();
               },
               "ProcessBox: 1 pixels differ, the first at (538, 308)"},
        Change{"SmallerWindow", 5, [](ui::TForm1& form) { form.resize(764, 659); }, "two: 764x659, not the client area's 1152x695"}),
    [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.Name); });

}  // namespace
