#include "ui/qt/controls.h"

#include <QMouseEvent>

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QStyle>

#include <algorithm>

namespace ui {

TPaintBox::TPaintBox(QWidget* parent, platform::TColor fill)
    : QWidget(parent), Fill(fill), Surface(std::make_unique<platform::qt::ImageCanvas>(1, 1, fill))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent)
        parent->window()->installEventFilter(this);
}

void TPaintBox::ShowChanges()
{
    if (Pending.isEmpty())
        return;
    update(Pending);
    Pending = QRect();
}

QRect TPaintBox::VisiblePart() const
{
    QRect area = geometry();
    QPoint offset = pos();
    for (const QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        area &= p->rect();
        if (p->isWindow())
            break;
        area.translate(p->pos());
        offset += p->pos();
    }
    return area.translated(-offset);
}

void TPaintBox::CheckExposure()
{
    if (!window()->isVisible() || isHidden())
        return;
    const QRect visible = VisiblePart();
    // Only what was cut off before and is in view now has lost its picture; Qt keeps the
    // rest of it, so a part that merely stays in view is not lost.
    const bool revealed = !visible.isEmpty() && !Seen.contains(visible);
    Seen = visible;
    if (revealed)
        emit OnPaint();
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Pressed(event->position().toPoint().x(), event->position().toPoint().y());
    QWidget::mousePressEvent(event);
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        emit Dragged(event->position().toPoint().x(), event->position().toPoint().y());
    QWidget::mouseMoveEvent(event);
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Released();
    QWidget::mouseReleaseEvent(event);
}

void TPaintBox::paintEvent(QPaintEvent* event)
{
    const QImage& picture = Picture();
    QPainter painter(this);
    const QRect area = event->rect() & picture.rect();
    painter.drawImage(area.topLeft(), picture, area);
}

platform::qt::ImageCanvas& TPaintBox::Canvas()
{
    FitPicture();
    return *Surface;
}

void TPaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitPicture();
}

// A hidden widget gets its resize event only when shown, so the picture follows the
// box's size wherever it is used. The new picture keeps what was drawn where the box
// overlaps its old size, copied a run of equal pixels at a time through the canvas.
void TPaintBox::FitPicture()
{
    const QImage& old = Surface->Image();
    const QSize target(std::max(width(), 1), std::max(height(), 1));
    if (old.size() == target)
        return;
    auto resized = std::make_unique<platform::qt::ImageCanvas>(target.width(), target.height(), Fill);
    const int w = std::min(old.width(), resized->Width());
    const int h = std::min(old.height(), resized->Height());
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(old.constScanLine(y));
        for (int x = 0; x < w;) {
            int end = x + 1;
            while (end < w && row[end] == row[x])
                ++end;
            const platform::TColor colour = platform::qt::FromQRgb(row[x]);
            if (colour != Fill) {
                resized->SetPenColor(colour);
                resized->SetBrushColor(colour);
                resized->Rectangle(x, y, end, y + 1);
            }
            x = end;
        }
    }
    Surface = std::move(resized);
}

bool TPaintBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        CheckExposure();
    return QWidget::eventFilter(watched, event);
}

class TRadioGroup::CircleStyle : public QProxyStyle {
public:
    CircleStyle(int side, QObject* owner) : Side(side) { setParent(owner); }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ExclusiveIndicatorHeight || metric == PM_ExclusiveIndicatorWidth)
            return Side;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    const int Side;
};

TRadioGroup::TRadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(caption, parent), ColumnCount(columns < 1 ? 1 : columns)
{
    setObjectName(name);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(QStringLiteral("%1_Item%2").arg(name).arg(i));
        Items.append(button);
        connect(button, &QRadioButton::toggled, this, [this, i](bool checked) {
            if (!checked)
                return;
            UpdateTabStop();
            emit ItemIndexChanged(i);
        });
    }
    UpdateTabStop();
}

void TRadioGroup::SetBounds(const QRect& geometry)
{
    setGeometry(geometry);
    ArrangeButtons();
}

int TRadioGroup::ItemIndex() const
{
    for (int i = 0; i < Items.size(); ++i)
        if (Items[i]->isChecked())
            return i;
    return -1;
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < Items.size()) {
        Items[index]->setChecked(true);
        return;
    }
    // No item: auto-exclusive buttons refuse to clear the checked one, so they are
    // cleared with exclusion off for the moment.
    for (QRadioButton* button : Items) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    UpdateTabStop();
}

int TRadioGroup::ItemsPerColumn() const
{
    const int perColumn = (static_cast<int>(Items.size()) + ColumnCount - 1) / ColumnCount;
    return perColumn < 1 ? 1 : perColumn;
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    ArrangeButtons();
}

void TRadioGroup::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ArrangeButtons();
}

// The items share the group's width in equal columns, 8 pixels in from the left edge,
// and its height below the caption line in equal rows, the rest of the division split
// above and below.
void TRadioGroup::ArrangeButtons()
{
    if (Items.isEmpty())
        return;
    const int perColumn = ItemsPerColumn();
    const int buttonWidth = (width() - 10) / ColumnCount;
    const int textHeight = QFontMetrics(font()).height();
    const int room = height() - textHeight - 5;
    const int buttonHeight = room / perColumn;
    const int topMargin = textHeight + 1 + (room % perColumn) / 2;
    for (int i = 0; i < Items.size(); ++i)
        Items[i]->setGeometry(ColumnOf(i) * buttonWidth + 8, RowOf(i) * buttonHeight + topMargin, buttonWidth,
                              buttonHeight);
    // The style's circle may be taller than a row of a crowded group ("Distance Par":
    // three rows in 56 pixels); drawn that tall it would overlap the next item's.
    const int circle = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
    if (buttonHeight < circle && (!Circles || Circles->Side != buttonHeight)) {
        CircleStyle* before = Circles;
        Circles = new CircleStyle(buttonHeight, this);
        for (QRadioButton* button : Items)
            button->setStyle(Circles);
        delete before;
    }
}

// Tab reaches a group once, at its selected item (at its first while none is selected);
// the other items take the focus only by click or arrow key.
void TRadioGroup::UpdateTabStop()
{
    const int selected = ItemIndex() < 0 ? 0 : ItemIndex();
    for (int i = 0; i < Items.size(); ++i)
        Items[i]->setFocusPolicy(i == selected ? Qt::StrongFocus : Qt::ClickFocus);
}

TPanel::TPanel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    for (int inset = 0; inset < 2; ++inset) {
        const QRect r = rect().adjusted(inset, inset, -inset, -inset);
        painter.setPen(light);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(shadow);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}

namespace {

QPixmap GlyphOf(const QImage& bitmap, int left, QRgb transparent)
{
    const int side = bitmap.height();
    QImage glyph = bitmap.copy(left, 0, side, side).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if ((glyph.pixel(x, y) & 0xFFFFFF) == (transparent & 0xFFFFFF))
                glyph.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(glyph);
}

}  // namespace

GlyphPair LoadGlyphs(const QString& path)
{
    const QImage bitmap(path);
    if (bitmap.isNull() || bitmap.width() != 2 * bitmap.height())
        return {};
    const QRgb transparent = bitmap.pixel(0, bitmap.height() - 1);
    return {GlyphOf(bitmap, 0, transparent), GlyphOf(bitmap, bitmap.height(), transparent)};
}

TBitBtn::TBitBtn(const QString& caption, const QString& glyphPath, QWidget* parent) : QPushButton(caption, parent)
{
    const GlyphPair glyphs = LoadGlyphs(glyphPath);
    QIcon icon;
    icon.addPixmap(glyphs.Enabled, QIcon::Normal);
    icon.addPixmap(glyphs.Disabled, QIcon::Disabled);
    setIcon(icon);
    setIconSize(glyphs.Enabled.size());
    setAutoDefault(true);
}

}  // namespace ui
