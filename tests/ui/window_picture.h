// Compares two pictures of the window's client area, one per skin (the Qt window's own
// picture and a screenshot of another skin at the same state), by the form's layout
// table, so that two skins are held to the same window wherever toolkits need not
// differ:
//   - the size: the layout's client area;
//   - every pixel, equal in both, except where a control's caption or native chrome
//     lies (its caption area): the window's background outside the controls, the map
//     box, the chart box but for its texts (above its plot area and below its axis),
//     and the panel with its bevels (the workbench's monitor and decision boxes, all
//     text, are caption areas);
//   - every control that shows a box of its own (paint boxes, the panel, the groups,
//     buttons, edits, the memo, labels with a background of their own) found in each
//     picture at the layout's place within a pixel: the smallest rectangle, searched
//     two pixels around the layout's place, whose pixels are not the colour around it
//     (the window's, or the panel's for a control on it);
//   - the colour that fills an edit, the memo and a label with a background, the same
//     in both (its most frequent colour).
// Caption areas: the whole place of a label, a button, an edit, the memo, a track bar
// and a radio group (its caption, frame and items): toolkits draw text and chrome
// anywhere in them. Labels on the window's background and track bars show no box of
// their own: outside their place they must show the background like the rest.
#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace uitest {

// One line per difference, naming the area or control; empty when the pictures agree.
// nameA and nameB name the pictures in those lines.
std::vector<std::string> WindowPictureDifferences(const QImage& a, const QImage& b, const std::string& nameA,
                                                  const std::string& nameB);

}  // namespace uitest
