// The kinds of control the window is built from that Qt has no match for: the paint
// box (a picture the views draw into, shown as it was last drawn), the radio group
// (items in columns at fixed places, with a selected item index), the panel with its
// two raised bevels, and the bitmap button with its two-glyph bitmap. Positions and
// sizes are pixels in the parent's client area.
#pragma once

#include "platform/colours.h"
#include "platform/qt/image_canvas.h"

#include <QGroupBox>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace ui {

// A box showing a picture of its own size: an image canvas that the views draw on at any
// time, marking the area they drew with Changed(); ShowChanges() has Qt repaint the
// marked areas (as one rectangle: a round marks 2,500 cells, and many small dirty
// rectangles cost more than repainting their bounds). Any Qt repaint shows the picture
// as it is; the canvas clips to the box.
// OnPaint is the box's paint event in the form's sense: raised only when the picture
// counts as lost, that is when the window is first shown and when a part of the box
// that the window's edge had cut off comes into view again.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    // fill: the colour of a picture not yet drawn on.
    TPaintBox(QWidget* parent, platform::TColor fill);

    // Always the box's size, also before the window is first shown.
    platform::qt::ImageCanvas& Canvas();
    const QImage& Picture() { return Canvas().Image(); }
    void Changed(const QRect& area) { Pending |= area & rect(); }
    void Changed() { Changed(rect()); }
    void ShowChanges();

    // The part of the box that can be seen inside its window (box coordinates), and the
    // part that was seen at the last check. Checked on the window's show and resize.
    QRect VisiblePart() const;
    QRect SeenPart() const { return Seen; }
    void CheckExposure();

signals:
    void OnPaint();
    // A press of the left mouse button at pixel (x, y) of the box; the mouse moved to
    // (x, y) with that button held (pixels may lie outside the box); the button let go.
    void Pressed(int x, int y);
    void Dragged(int x, int y);
    void Released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitPicture();

    platform::TColor Fill;
    std::unique_ptr<platform::qt::ImageCanvas> Surface;
    QRect Pending;
    QRect Seen;
};

// A group of radio buttons: caption, items in item order, one or more columns filled
// top to bottom, the first column taking the larger share. One item is selected at a
// time (ItemIndex, 0 for the first; -1 before any is). Tab stops once per group, at the
// selected item; the arrow keys move the selection. Where a row is lower than the
// style's radio circle, the circles are drawn as high as a row, so that no two overlap.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    // name: the object name; item i is named name + "_Item" + i.
    TRadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
                QWidget* parent);

    // Places the group and its items at once; a hidden widget's resize event would only
    // come when it is shown.
    void SetBounds(const QRect& geometry);
    int ItemIndex() const;  // -1 while none is selected
    // Selects item index; an index outside the items clears the selection.
    void SetItemIndex(int index);
    int Columns() const { return ColumnCount; }
    const QList<QRadioButton*>& Buttons() const { return Items; }
    // Column (0 ..) and row (0 ..) of an item by the filling rule.
    int ColumnOf(int index) const { return index / ItemsPerColumn(); }
    int RowOf(int index) const { return index % ItemsPerColumn(); }
    int ItemsPerColumn() const;

signals:
    void ItemIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The style of the window with the radio circle of a given side.
    class CircleStyle;
    void ArrangeButtons();
    void UpdateTabStop();

    QList<QRadioButton*> Items;
    int ColumnCount;
    CircleStyle* Circles = nullptr;  // a child of the group, once its rows need it
};

// A plain panel filled with its background role, framed by a raised outer and a raised
// inner bevel of one pixel each.
class TPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The two glyphs of a bitmap button's bitmap: the left half for the enabled button, the
// right half for the disabled one, with the colour of the bitmap's bottom-left pixel
// made transparent. Both null when the bitmap cannot be read or is not two squares wide.
struct GlyphPair {
    QPixmap Enabled;
    QPixmap Disabled;
};
GlyphPair LoadGlyphs(const QString& path);

// A push button with a glyph left of its caption. Enter presses it while it has the focus.
class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    TBitBtn(const QString& caption, const QString& glyphPath, QWidget* parent);
};

}  // namespace ui
