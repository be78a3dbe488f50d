// What script/test-windows asks of the form's layout about a window of another skin:
//   window_check compare A.png B.png
//       compares two pictures of the window's client area (tests/ui/window_picture.h),
//       one line per difference on standard output; exit 0 when they agree, 1 when they
//       differ, 2 when a picture cannot be read;
//   window_check centre NAME
//       prints "X Y", the centre of the control NAME's place in the client area, where
//       a test clicks it; exit 2 for a name the layout has not;
//   window_check places
//       prints "NAME X Y WIDTH HEIGHT" for every control's place in the client area, and
//       for the parts of a saved picture (picture.map, picture.chart: the map box and
//       the chart box in the window's picture and in each movie frame), which the window
//       drivers (tests/ui/window_driver.py) read instead of writing positions by hand.
#include "tests/ui/window_picture.h"
#include "ui/form_layout.h"
#include "view/process_chart.h"
#include "view/strategy_map.h"

#include <QImage>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Compare(const char* pathA, const char* pathB)
{
    QImage pictures[2];
    const char* paths[2] = {pathA, pathB};
    for (int i = 0; i < 2; ++i)
        if (!pictures[i].load(QString::fromLocal8Bit(paths[i]))) {
            std::fprintf(stderr, "window_check: %s: not a picture that can be read\n", paths[i]);
            return 2;
        }
    const std::vector<std::string> differences =
        uitest::WindowPictureDifferences(pictures[0], pictures[1], pathA, pathB);
    for (const std::string& line : differences)
        std::printf("%s\n", line.c_str());
    return differences.empty() ? 0 : 1;
}

int Centre(const char* name)
{
    for (const ui::ControlPlace& place : ui::FormLayout())
        if (place.Name == name) {
            const ui::FormRect r = ui::BoundsInWindow(place.Id);
            std::printf("%d %d\n", r.Left + r.Width / 2, r.Top + r.Height / 2);
            return 0;
        }
    std::fprintf(stderr, "window_check: no control \"%s\" in the form's layout\n", name);
    return 2;
}

int Places()
{
    for (const ui::ControlPlace& place : ui::FormLayout()) {
        const ui::FormRect r = ui::BoundsInWindow(place.Id);
        std::printf("%.*s %d %d %d %d\n", static_cast<int>(place.Name.size()), place.Name.data(), r.Left, r.Top,
                    r.Width, r.Height);
    }
    std::printf("picture.map 0 0 %d %d\n", view::MapWidth, view::MapHeight);
    std::printf("picture.chart %d 0 %d %d\n", view::MapWidth, view::ChartBoxWidth, view::ChartBoxHeight);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "compare") == 0)
        return Compare(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "centre") == 0)
        return Centre(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "places") == 0)
        return Places();
    std::fprintf(stderr, "usage: window_check compare A.png B.png | window_check centre NAME | window_check places\n");
    return 2;
}
