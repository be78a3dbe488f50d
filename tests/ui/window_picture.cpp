/*
 * Holds two pictures to the form's layout in turn: size, pixels outside the caption areas, boxes,
 * then fills, with all findings gathered in one list. A wrong size ends the comparison at once,
 * because the later steps index per-pixel masks of the layout's client size. The pixel and fill
 * steps compare the pictures with each other, while the box step holds each picture to the layout
 * by itself. Control places come from ui::FormLayout and ui::BoundsInWindow, so a changed layout
 * moves the checks with it.
 */
#include "tests/ui/window_picture.h"

#include "ui/form_layout.h"
#include "view/process_chart.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>

namespace uitest {

namespace {

using ui::ControlKind;
using ui::ControlPlace;
using ui::FormControl;
using ui::FormRect;

// How far around its place a control's box is looked for: less than half the narrowest
// gap between two controls of the layout, so that a neighbour is never taken for it.
constexpr int SearchMargin = 2;

// Alpha is left out, so the text takes seven characters and a terminator, inside the 16 bytes:
// 250, 250, 250 gives #fafafa.
std::string Hex(QRgb c)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", qRed(c), qGreen(c), qBlue(c));
    return text;
}

// Written as WIDTHxHEIGHT+LEFT+TOP: a box 71 wide and 24 high at (587, 552) gives 71x24+587+552.
std::string RectText(const FormRect& r)
{
    return std::to_string(r.Width) + "x" + std::to_string(r.Height) + "+" + std::to_string(r.Left) + "+" +
           std::to_string(r.Top);
}

// Right and bottom edges are exclusive: with Left 10 and Width 5, columns 10 to 14 are inside and
// 15 is not, so neighbours that touch never share a pixel.
bool Contains(const FormRect& r, int x, int y)
{
    return x >= r.Left && x < r.Left + r.Width && y >= r.Top && y < r.Top + r.Height;
}

FormRect Inset(const FormRect& r, int by)
{
    return {r.Left + by, r.Top + by, r.Width - 2 * by, r.Height - 2 * by};
}

// Picks the controls the box step looks for. A label on the window's background has no edge to
// find there. A kind not named here falls to the default and must then show a box in both
// pictures.
bool HasBox(const ControlPlace& place)
{
    switch (place.Kind) {
    case ControlKind::Window:
    case ControlKind::TrackBar:
        return false;
    case ControlKind::Label:
        return place.Back != ui::Background::Window;
    default:
        return true;
    }
}

// Where a control's caption or chrome may differ between toolkits, in the window.
std::vector<FormRect> CaptionAreas(const ControlPlace& place)
{
    const FormRect r = ui::BoundsInWindow(place.Id);
    switch (place.Kind) {
    // An empty list leaves the whole place to the pixel comparison. Controls lying on the panel
    // still mask their own areas there.
    case ControlKind::Window:
    case ControlKind::Panel:
        return {};
    case ControlKind::PaintBox:
        if (place.Id == FormControl::MapBox)
            return {};
        // The workbench's boxes are figures and words, all text.
        if (place.Id != FormControl::ProcessBox)
            return {r};
        // The axis's top pixel shares its row with the descenders of "frequency".
        return {{r.Left, r.Top, r.Width, view::ProcessPlotTop + 1},
                {r.Left, r.Top + view::ProcessBaseline + 1, r.Width, r.Height - view::ProcessBaseline - 1}};
    default:
        return {r};
    }
}

// The innermost control at a pixel (the last in the layout's order whose place holds it).
const ControlPlace* ControlAt(int x, int y)
{
    const ControlPlace* found = nullptr;
    for (const ControlPlace& place : ui::FormLayout())
        if (place.Kind != ControlKind::Window && Contains(ui::BoundsInWindow(place.Id), x, y))
            found = &place;
    // Null when no control but the window itself holds the pixel; the caller then names the
    // window's background.
    return found;
}

// Counts only the part of r that lies in the image. A non-empty skip is indexed by the image's
// width, so it needs an entry for every pixel of the image, not of r; an empty one skips nothing.
// With no pixel counted the result is 0, which no counted colour can equal, as those have full
// alpha.
QRgb MostFrequent(const QImage& image, const FormRect& r, const std::vector<bool>& skip)
{
    std::map<QRgb, int> counts;
    for (int y = std::max(r.Top, 0); y < std::min(r.Top + r.Height, image.height()); ++y)
        for (int x = std::max(r.Left, 0); x < std::min(r.Left + r.Width, image.width()); ++x)
            if (skip.empty() || !skip[static_cast<std::size_t>(y * image.width() + x)])
                ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int most = -1;
    // The map runs in ascending colour value and only a greater count replaces the best, so a tie
    // goes to the lower value: ten pixels each of #000000 and #ffffff give #000000, in whichever
    // picture.
    for (const auto& [colour, count] : counts)
        if (count > most) {
            best = colour;
            most = count;
        }
    return best;
}

// The smallest rectangle around place whose pixels are not the colour around it.
std::optional<FormRect> FoundBox(const QImage& image, const FormRect& place, QRgb around)
{
    // The rectangle starts inside out, so the first differing pixel sets all four sides, and right
    // stays -1 when there is none.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    const int x0 = std::max(place.Left - SearchMargin, 0);
    const int y0 = std::max(place.Top - SearchMargin, 0);
    // The search ends two columns past the place, which cuts a box that moved further: one 72 wide
    // that filled its place and went three pixels right is found 71 wide.
    const int x1 = std::min(place.Left + place.Width + SearchMargin, image.width());
    const int y1 = std::min(place.Top + place.Height + SearchMargin, image.height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((image.pixel(x, y) | 0xff000000u) != around) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return std::nullopt;
    // The sides are inclusive pixel positions, hence the + 1: left 10 and right 14 make a width of
    // 5.
    return FormRect{left, top, right - left + 1, bottom - top + 1};
}

// Compares the four edges, not the sizes, so a box from 9 to 51 still passes for one from 10 to
// 50, though it is two pixels wider.
bool WithinAPixel(const FormRect& a, const FormRect& b)
{
    return std::abs(a.Left - b.Left) <= 1 && std::abs(a.Top - b.Top) <= 1 &&
           std::abs(a.Left + a.Width - b.Left - b.Width) <= 1 && std::abs(a.Top + a.Height - b.Top - b.Height) <= 1;
}

}  // namespace

std::vector<std::string> WindowPictureDifferences(const QImage& a0, const QImage& b0, const std::string& nameA,
                                                  const std::string& nameB)
{
    std::vector<std::string> out;
    const std::array<std::pair<const QImage*, const std::string*>, 2> pictures = {{{&a0, &nameA}, {&b0, &nameB}}};
    for (const auto& [picture, name] : pictures)
        if (picture->width() != ui::ClientWidth || picture->height() != ui::ClientHeight)
            out.push_back(*name + ": " + std::to_string(picture->width()) + "x" + std::to_string(picture->height()) +
                          ", not the client area's " + std::to_string(ui::ClientWidth) + "x" +
                          std::to_string(ui::ClientHeight));
    // Returns only after both sizes were looked at, so two wrong pictures are both told.
    if (!out.empty())
        return out;
    // One format without alpha for both, so that pixel() values compare as colours whatever format
    // the pictures came in.
    const QImage a = a0.convertToFormat(QImage::Format_RGB32);
    const QImage b = b0.convertToFormat(QImage::Format_RGB32);
    const int width = ui::ClientWidth;
    const int height = ui::ClientHeight;

    // Both masks run row by row. masked keeps caption areas out of the pixel comparison; inControl
    // covers whole places, so that only bare background is left for finding the window's colour.
    // The map box, for one, is in the second but not in the first.
    std::vector<bool> masked(static_cast<std::size_t>(width * height), false);
    std::vector<bool> inControl(masked.size(), false);
    for (const ControlPlace& place : ui::FormLayout()) {
        if (place.Kind == ControlKind::Window)
            continue;
        for (const FormRect& r : CaptionAreas(place))
            for (int y = std::max(r.Top, 0); y < std::min(r.Top + r.Height, height); ++y)
                for (int x = std::max(r.Left, 0); x < std::min(r.Left + r.Width, width); ++x)
                    masked[static_cast<std::size_t>(y * width + x)] = true;
        const FormRect r = ui::BoundsInWindow(place.Id);
        for (int y = std::max(r.Top, 0); y < std::min(r.Top + r.Height, height); ++y)
            for (int x = std::max(r.Left, 0); x < std::min(r.Left + r.Width, width); ++x)
                inControl[static_cast<std::size_t>(y * width + x)] = true;
    }

    // Pixel by pixel outside the caption areas, told per control (or the background).
    struct Differing {
        int Count = 0;
        int X = 0, Y = 0;
    };
    // Keyed by name, so the lines come out in the order of the names, not of the layout.
    std::map<std::string, Differing> differing;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (masked[static_cast<std::size_t>(y * width + x)] || a.pixel(x, y) == b.pixel(x, y))
                continue;
            const ControlPlace* place = ControlAt(x, y);
            Differing& d = differing[place ? std::string(place->Name) : std::string("the window's background")];
            // The scan goes row by row, so the pixel kept is the leftmost one in the topmost
            // differing row of that area.
            if (d.Count++ == 0) {
                d.X = x;
                d.Y = y;
            }
        }
    for (const auto& [area, d] : differing)
        out.push_back(area + ": " + std::to_string(d.Count) + " pixels differ, the first at (" +
                      std::to_string(d.X) + ", " + std::to_string(d.Y) + "): " + Hex(a.pixel(d.X, d.Y)) + " in " +
                      nameA + ", " + Hex(b.pixel(d.X, d.Y)) + " in " + nameB);

    // The boxes, each against the colour around it: the window's, or the panel's for a
    // control on it.
    const FormRect panel = ui::BoundsInWindow(FormControl::Panel1);
    // Starts all true and is cleared only for the panel's inside, two pixels in from its edges to
    // keep the bevels out of the count.
    std::vector<bool> notPanelFill(masked.size(), true);
    for (int y = panel.Top + 2; y < panel.Top + panel.Height - 2; ++y)
        for (int x = panel.Left + 2; x < panel.Left + panel.Width - 2; ++x)
            notPanelFill[static_cast<std::size_t>(y * width + x)] = false;
    // Takes the controls on the panel out again. Panel1 itself must be passed over, or no pixel of
    // its fill would be left.
    for (const ControlPlace& place : ui::FormLayout())
        if (place.Kind != ControlKind::Window && place.Id != FormControl::Panel1) {
            const FormRect r = ui::BoundsInWindow(place.Id);
            for (int y = r.Top; y < r.Top + r.Height; ++y)
                for (int x = r.Left; x < r.Left + r.Width; ++x)
                    notPanelFill[static_cast<std::size_t>(y * width + x)] = true;
        }
    for (const auto& [picture, name] : pictures) {
        const QImage& image = picture == &a0 ? a : b;
        // Each picture gives its own surrounding colours, so another background colour is told
        // once by the pixel step and not again as a wrong box for every control.
        const QRgb window = MostFrequent(image, {0, 0, width, height}, inControl);
        const QRgb panelFill = MostFrequent(image, panel, notPanelFill);
        for (const ControlPlace& place : ui::FormLayout()) {
            if (!HasBox(place))
                continue;
            const FormRect r = ui::BoundsInWindow(place.Id);
            // A control counts as on the panel only when it lies wholly inside it. Panel1 is held
            // against the window's colour instead.
            const bool onPanel = place.Id != FormControl::Panel1 && r.Left >= panel.Left && r.Top >= panel.Top &&
                                 r.Left + r.Width <= panel.Left + panel.Width &&
                                 r.Top + r.Height <= panel.Top + panel.Height;
            const QRgb around = onPanel ? panelFill : window;
            const std::optional<FormRect> found = FoundBox(image, r, around);
            if (!found)
                out.push_back(std::string(place.Name) + ": no box at " + RectText(r) + " in " + *name);
            else if (!WithinAPixel(*found, r))
                out.push_back(std::string(place.Name) + ": its box is at " + RectText(*found) + " in " + *name +
                              ", not at the layout's " + RectText(r));
        }
    }

    // The fills of the edits, the memo and the labels with a background of their own.
    for (const ControlPlace& place : ui::FormLayout()) {
        const bool filledLabel = place.Kind == ControlKind::Label && place.Back != ui::Background::Window;
        if (!filledLabel && place.Kind != ControlKind::Edit && place.Kind != ControlKind::Memo)
            continue;
        // Three pixels in, the frame stays out of the count, and text does not matter while the
        // fill remains the most frequent colour. The pixel step masks these places, so a changed
        // fill shows only here.
        const FormRect inner = Inset(ui::BoundsInWindow(place.Id), 3);
        const QRgb fillA = MostFrequent(a, inner, {});
        const QRgb fillB = MostFrequent(b, inner, {});
        if (fillA != fillB)
            out.push_back(std::string(place.Name) + ": filled with " + Hex(fillA) + " in " + nameA + ", " +
                          Hex(fillB) + " in " + nameB);
    }
    return out;
}

}  // namespace uitest
