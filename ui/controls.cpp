#include "ui/controls.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPaintEvent>

namespace ui {

TPaintBox::TPaintBox(QWidget* parent, QColor background) : QWidget(parent)
{
    Image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    Image.fill(background);
    setAttribute(Qt::WA_OpaquePaintEvent, background.alpha() == 255);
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

void TPaintBox::paintEvent(QPaintEvent* event)
{
    FitPicture();
    QPainter painter(this);
    const QRect area = event->rect() & Image.rect();
    painter.drawImage(area.topLeft(), Image, area);
}

QImage& TPaintBox::Picture()
{
    FitPicture();
    return Image;
}

void TPaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitPicture();
}

// A hidden widget gets its resize event only when shown, so the picture follows the
// box's size wherever it is used.
void TPaintBox::FitPicture()
{
    if (Image.size() == size())
        return;
    // The picture keeps what is drawn where the box overlaps its old size.
    QImage resized(size(), Image.format());
    resized.fill(Image.pixelColor(0, 0));
    QPainter painter(&resized);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, Image);
    painter.end();
    Image = resized;
}

bool TPaintBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        CheckExposure();
    return QWidget::eventFilter(watched, event);
}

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
    if (index >= 0 && index < Items.size())
        Items[index]->setChecked(true);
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
