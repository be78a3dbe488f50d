/*
 * Builds the window from a layout table and joins it to a FormPresenter: widget signals go to the
 * presenter, which acts back on the window through the methods that set texts, sliders, focus and
 * the timer. The widgets must exist before the presenter, and the presenter before the first
 * painting, so the constructor's order matters. Handlers for changed values test Form, which is
 * null until then, and Telling, which is set while the code itself checks a radio button, so that
 * such a change is not taken for the user's.
 */
#include "ui/qt/Tavrel_demo1a.h"

#include "ui/qt/experiment_dialog.h"

#include "platform/colours.h"
#include "platform/qt/fonts.h"
#include "ui/form_fonts.h"
#include "platform/qt/text_mask.h"
#include "view/qt/run_series_chart.h"
#include "view/strategy_map.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QSignalBlocker>

#include <exception>

namespace ui {

// The first form constructed, null before and after its life. A second form does not replace it,
// and the destructor clears it only for the form it points to.
TForm1* Form1 = nullptr;

namespace {

// A string_view need not end in a zero byte, so the length is passed along.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A form font at the form's size; platform::qt substitutes installed fonts for the
// form's families.
QFont FormSizeFont(const FormFont& font)
{
    return platform::qt::FontOf(platform::TFont{std::string(font.Family),
                                                 font.Bold ? platform::FontStyle::Bold : platform::FontStyle::Regular,
                                                 platform::clBlack, font.Points});
}

// Lets FittedPixels measure the substitute font that is really installed, at each pixel size it
// asks about.
class QtFontMeasure final : public FontMeasure {
public:
    int LineHeight(const FormFont& font, int pixels) const override { return Metrics(font, pixels).height(); }
    int TextWidth(const FormFont& font, int pixels, std::string_view text) const override
    {
        return Metrics(font, pixels).horizontalAdvance(Text(text));
    }

private:
    static QFontMetrics Metrics(const FormFont& font, int pixels)
    {
        QFont f = FormSizeFont(font);
        // The pixel size replaces the point size that FormSizeFont gave, so the answer is for the
        // size asked, whatever the screen's resolution.
        f.setPixelSize(pixels);
        return QFontMetrics(f);
    }
};

// A form font at the size its substitute's metrics allow (FittedPixels).
QFont FontOf(const FormFont& font)
{
    // The same font that QtFontMeasure measures; starting from another one would make the fitted
    // size wrong.
    QFont f = FormSizeFont(font);
    f.setPixelSize(FittedPixels(font, QtFontMeasure()));
    return f;
}

QColor ColourOf(platform::TColor c)
{
    return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
}

QRect RectOf(const FormRect& r)
{
    return QRect(r.Left, r.Top, r.Width, r.Height);
}

// A fixed text colour for the active and inactive window; a disabled control keeps the
// style's greyed text.
void SetTextColour(QWidget* widget, QColor colour)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(group, role, colour);
    widget->setPalette(palette);
}

void SetBackgroundColour(QWidget* widget, QColor colour)
{
    // Unlike the text colour, the fill is set without a colour group and so holds for the disabled
    // state too.
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        palette.setColor(role, colour);
    widget->setPalette(palette);
    // Set explicitly, or a child of the panel would take the panel's role.
    widget->setBackgroundRole(QPalette::Window);
    // Without the automatic fill a child widget would let its parent's background show through.
    widget->setAutoFillBackground(true);
}

// A system colour of the form, taken from the palette whenever the widget is painted.
void SetBackgroundRole(QWidget* widget, QPalette::ColorRole role)
{
    widget->setBackgroundRole(role);
    widget->setAutoFillBackground(true);
}

// The text colour comes last. Each helper starts from the widget's current palette, so the fill
// set just before is kept.
void ApplyColours(QWidget* widget, const ControlPlace& place)
{
    switch (place.Back) {
    case Background::Window:
        break;
    case Background::Fixed:
        SetBackgroundColour(widget, ColourOf(place.Fill));
        break;
    case Background::ScrollBar:
        widget->setBackgroundRole(QPalette::Midlight);
        break;
    case Background::Info:
        SetBackgroundRole(widget, QPalette::ToolTipBase);
        break;
    case Background::HighlightText:
        SetBackgroundRole(widget, QPalette::HighlightedText);
        // HighlightedText, a text colour, serves as the fill here, so the role for the text on it
        // is named as well and not left to Qt's choice.
        widget->setForegroundRole(QPalette::WindowText);
        break;
    }
    if (place.TextColour)
        SetTextColour(widget, ColourOf(*place.TextColour));
}

// The enumerator's value is the slot in Widgets, so FormControl's values must stay within that
// array's size.
std::size_t IndexOf(FormControl control)
{
    return static_cast<std::size_t>(control);
}

}  // namespace

// The order counts: font substitutes come before the controls, whose fonts are fitted on creation;
// the controls come before the presenter, which is given this window; FormCreate comes last,
// because it paints through the presenter.
TForm1::TForm1(std::optional<std::uint32_t> seed, QWidget* parent) : QWidget(parent)
{
    if (!Form1)
        Form1 = this;
    platform::qt::InstallFontSubstitutes();
    // Fires once per start, so a tick follows only when StartTimer asked for it.
    RunTimer.setSingleShot(true);
    // Qt's default coarse timer may stray from its interval by about 5 percent; the precise one
    // keeps to milliseconds, which matters for waits of 20 ms and less.
    RunTimer.setTimerType(Qt::PreciseTimer);
    connect(&RunTimer, &QTimer::timeout, this, [this] {
        Form->TimerTick();
        // Null unless UseTestHooks was called. The hooks come after the presenter, so they find
        // the tick's work done.
        if (Hooks)
            Hooks->TimerTicked();
    });
    BuildControls();
    Form = std::make_unique<FormPresenter>(*this, seed);
    SetTabOrder();
    FormCreate(this);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

// Every control from the layout table, in its order (the stacking order: the radio
// groups made after Panel1 lie above it), then what only Qt needs of each.
void TForm1::BuildControls()
{
    const ControlPlace& window = PlaceOf(FormControl::Form1);
    setObjectName(Text(window.Name));
    setWindowTitle(Text(window.Caption));
    setWindowIcon(QIcon(QStringLiteral(":/tavrel/tavrel.png")));
    resize(window.Bounds.Width, window.Bounds.Height);
    setFont(FontOf(window.Font));
    SetBackgroundRole(this, QPalette::Window);
    // The window takes its slot before the loop, because the controls placed on it look their
    // parent up there.
    Widgets[IndexOf(FormControl::Form1)] = this;

    for (const ControlPlace& place : FormLayout()) {
        if (place.Kind == ControlKind::Window)
            continue;
        // The layout must list a parent before its children: a slot not yet filled is null, and
        // the widget would be created without a parent.
        QWidget* parent = Widgets[IndexOf(place.Parent)];
        QWidget* widget = nullptr;
        switch (place.Kind) {
        case ControlKind::Window:
            break;
        case ControlKind::Label:
            widget = new QLabel(Text(place.Caption), parent);
            break;
        case ControlKind::PaintBox:
            widget = new TPaintBox(parent, place.Fill);
            break;
        case ControlKind::Panel:
            widget = new TPanel(parent);
            break;
        case ControlKind::RadioGroup: {
            const int index = place.SettingIndex;
            // SettingIndex counts in SettingRows and in Groups alike; RadioGroupOf relies on the
            // two having the same order.
            const model::SettingRow& row = model::SettingRows()[static_cast<std::size_t>(index)];
            QStringList items;
            for (std::string_view item : row.Items)
                items.append(Text(item));
            auto* group = new TRadioGroup(Text(row.Control), Text(row.Caption), items, row.Columns, parent);
            connect(group, &TRadioGroup::ItemIndexChanged, this, [this, index](int itemIndex) {
                if (!Telling && Form)
                    Form->ItemChosen(index, itemIndex);
            });
            Groups[static_cast<std::size_t>(index)] = group;
            widget = group;
            break;
        }
        case ControlKind::BitBtn:
            widget = new TBitBtn(Text(place.Caption), QStringLiteral(":/tavrel/") + Text(place.Glyph), parent);
            break;
        case ControlKind::Button: {
            auto* button = new QPushButton(Text(place.Caption), parent);
            // Qt turns this on by itself only for buttons inside a QDialog, and this window is a
            // plain QWidget.
            button->setAutoDefault(true);
            widget = button;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(parent);
            const FormControl id = place.Id;
            // textEdited is sent for the user's typing only, not for setText, so texts that the
            // presenter sets do not come back to it as input.
            connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                if (!Telling && Form)
                    Form->TextEdited(id, text.toStdString());
            });
            widget = edit;
            break;
        }
        case ControlKind::Memo:
            widget = new QPlainTextEdit(parent);
            break;
        case ControlKind::TrackBar:
            widget = new QSlider(Qt::Horizontal, parent);
            break;
        }
        widget->setObjectName(Text(place.Name));
        if (!place.Font.Family.empty())
            widget->setFont(FontOf(place.Font));
        if (auto* group = qobject_cast<TRadioGroup*>(widget))
            group->SetBounds(RectOf(place.Bounds));
        else
            widget->setGeometry(RectOf(place.Bounds));
        ApplyColours(widget, place);
        if (!place.Hint.empty())
            widget->setToolTip(Text(place.Hint));
        Widgets[IndexOf(place.Id)] = widget;
    }

    // These casts are not checked at run time: they hold as long as the layout table gives each
    // control the kind expected here. Changing a kind in the table means changing the member and
    // its cast too.
    MapBox = static_cast<TPaintBox*>(Widget(FormControl::MapBox));
    ProcessBox = static_cast<TPaintBox*>(Widget(FormControl::ProcessBox));
    BitBtn1 = static_cast<TBitBtn*>(Widget(FormControl::BitBtn1));
    BitBtn2 = static_cast<TBitBtn*>(Widget(FormControl::BitBtn2));
    Panel1 = static_cast<TPanel*>(Widget(FormControl::Panel1));
    Edit1 = static_cast<QLineEdit*>(Widget(FormControl::Edit1));
    Edit2 = static_cast<QLineEdit*>(Widget(FormControl::Edit2));
    Memo1 = static_cast<QPlainTextEdit*>(Widget(FormControl::Memo1));
    // RadioGroup1 to RadioGroup7 follow the order of the setting rows, not that of the layout
    // table.
    RadioGroup1 = Groups[0];
    RadioGroup2 = Groups[1];
    RadioGroup3 = Groups[2];
    RadioGroup4 = Groups[3];
    RadioGroup5 = Groups[4];
    RadioGroup6 = Groups[5];
    RadioGroup7 = Groups[6];
    Label2 = static_cast<QLabel*>(Widget(FormControl::Label2));
    Label3 = static_cast<QLabel*>(Widget(FormControl::Label3));
    StaticText1 = static_cast<QLabel*>(Widget(FormControl::StaticText1));
    StaticText2 = static_cast<QLabel*>(Widget(FormControl::StaticText2));
    PaceLabel1 = static_cast<QLabel*>(Widget(FormControl::PaceLabel1));
    PaceBar1 = static_cast<QSlider*>(Widget(FormControl::PaceBar1));
    StopBtn1 = static_cast<QPushButton*>(Widget(FormControl::StopBtn1));
    SeedLabel1 = static_cast<QLabel*>(Widget(FormControl::SeedLabel1));

    // The mouse and click handlers use Form without a test, since user input is delivered by the
    // event loop, after the constructor has made the presenter.
    connect(MapBox, &TPaintBox::Pressed, this, [this](int x, int y) { Form->MapClicked(x, y); });
    connect(MapBox, &TPaintBox::Dragged, this, [this](int x, int y) { Form->MapDragged(x, y); });
    connect(MapBox, &TPaintBox::Released, this, [this] { Form->MapReleased(); });
    for (FormControl control : PaintButtons())
        connect(static_cast<QPushButton*>(Widget(control)), &QPushButton::clicked, this,
                [this, control] { Form->PaintButtonClick(control); });
    static_cast<QLabel*>(Widget(FormControl::PaintNote1))->setWordWrap(true);
    static_cast<QLabel*>(Widget(FormControl::SettingsNote1))->setWordWrap(true);
    connect(MapBox, &TPaintBox::OnPaint, this, [this] {
        // A run keeps its picture; the paint handler would draw a new population into it.
        if (Form && Form->MayRepaint())
            PaintB1(MapBox);
    });
    for (QLabel* label : {Label2, Label3})
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (QLabel* text : {StaticText1, StaticText2})
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Lets the user mark the seed with the mouse and copy it.
    SeedLabel1->setTextInteractionFlags(Qt::TextSelectableByMouse);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { Form->EndClick(); });
    BitBtn2->setDefault(true);
    // Outside a dialog, Qt clears an auto-default button's default mark when the focus
    // leaves it; End stays the default button while the focus passes over it.
    BitBtn2->setAutoDefault(false);

    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Otherwise the memo would keep the Tab key for itself, and the focus could not leave it by
    // keyboard.
    Memo1->setTabChangesFocus(true);

    // There are only five paces, so Qt's default page step of 10 would jump from one end to the
    // other.
    PaceBar1->setPageStep(1);
    connect(PaceBar1, &QSlider::valueChanged, this, [this](int step) {
        if (!Telling && Form)
            Form->PaceChosen(step);
    });

    connect(StopBtn1, &QPushButton::clicked, this, [this] { Form->StopClick(); });
    // Esc while a replay plays; during a run the form's event filter takes it first.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Goes through the button's click, which does nothing while the button is disabled, so Esc
    // acts only where Stop could be pressed.
    connect(escape, &QShortcut::activated, StopBtn1, &QPushButton::click);
    // Installed on the application, the filter sees a key before the control with the focus does;
    // a filter on the window alone would miss keys that a control takes.
    QCoreApplication::instance()->installEventFilter(this);

    BuildLookBackStrip();
}

void TForm1::BuildLookBackStrip()
{
    RoundBar1 = static_cast<QSlider*>(Widget(FormControl::RoundBar1));
    RoundLabel1 = static_cast<QLabel*>(Widget(FormControl::RoundLabel1));
    ReplayBtn1 = static_cast<QPushButton*>(Widget(FormControl::ReplayBtn1));
    SavePictureBtn1 = static_cast<QPushButton*>(Widget(FormControl::SavePictureBtn1));
    SaveMovieBtn1 = static_cast<QPushButton*>(Widget(FormControl::SaveMovieBtn1));
    SaveChartBtn1 = static_cast<QPushButton*>(Widget(FormControl::SaveChartBtn1));

    RoundBar1->setSingleStep(1);
    RoundBar1->setPageStep(PageRounds);
    // Reports each value while the handle is still being dragged, not only on release, so the
    // presenter can follow the drag.
    RoundBar1->setTracking(true);
    // The wheel takes the focus, so that the keys go on where the wheel left off.
    RoundBar1->setFocusPolicy(Qt::WheelFocus);
    RoundBar1->setInvertedControls(false);
    connect(RoundBar1, &QSlider::valueChanged, this, [this](int roundNo) {
        if (!Telling && Form)
            Form->RoundChosen(roundNo);
    });

    connect(ReplayBtn1, &QPushButton::clicked, this, [this] { Form->ReplayClick(); });
    connect(SavePictureBtn1, &QPushButton::clicked, this, &TForm1::SavePicture);
    connect(SaveMovieBtn1, &QPushButton::clicked, this, &TForm1::SaveMovie);
    connect(SaveChartBtn1, &QPushButton::clicked, this, &TForm1::SaveChart);

    // The experiments' dialog, made when first asked for and kept (closing only hides
    // it), so that an experiment goes on while the window plays its rows.
    connect(static_cast<QPushButton*>(Widget(FormControl::ExperimentBtn1)), &QPushButton::clicked, this, [this] {
        // The dialog is found again by its object name, so ExperimentDialog must carry exactly
        // this name, or each click would make another one.
        auto* dialog = findChild<ExperimentDialog*>("ExperimentDialog1", Qt::FindDirectChildrenOnly);
        if (!dialog)
            dialog = new ExperimentDialog(*Form, this);
        dialog->show();
        // show alone changes nothing for a dialog that is open but hidden behind the window, so it
        // is also raised and given the focus.
        dialog->raise();
        dialog->activateWindow();
    });
}

// A radio group is replaced by its buttons, as it is they that take the focus. Qt links tab stops
// in pairs, so the flat list is walked two neighbours at a time: stops A, B, C give the calls (A,
// B) and (B, C).
void TForm1::SetTabOrder()
{
    QList<QWidget*> chain;
    for (FormControl control : TabOrder()) {
        if (auto* group = qobject_cast<TRadioGroup*>(Widget(control)))
            for (QRadioButton* button : group->Buttons())
                chain.append(button);
        else
            chain.append(Widget(control));
    }
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    // The start button has the focus when the window opens, though End is the default button.
    BitBtn1->setFocus();
}

QWidget* TForm1::Widget(FormControl control) const
{
    return Widgets[IndexOf(control)];
}

// Null when no setting row has this id, so the caller must test the result.
TRadioGroup* TForm1::RadioGroupOf(model::SettingId id) const
{
    for (std::size_t i = 0; i < Groups.size(); ++i)
        if (model::SettingRows()[i].Id == id)
            return Groups[i];
    return nullptr;
}

// Needs the presenter: FormCreate runs after it is made, and the OnPaint handler tests for it. The
// resize may stand in a paint handler because Qt does nothing when the size is already the same.
void TForm1::PaintB1(QObject*)
{
    MapBox->resize(view::MapWidth, view::MapHeight);
    Form->PaintB1();
}

void TForm1::FormCreate(QObject* sender)
{
    PaintB1(sender);
}

void TForm1::BitBtn1Click(QObject*)
{
    Form->StartClick();
}

bool TForm1::SavePicture()
{
    return Form->SaveClick(SaveKind::Picture);
}

bool TForm1::SaveMovie()
{
    return Form->SaveClick(SaveKind::Movie);
}

bool TForm1::SaveChart()
{
    return Form->SaveClick(SaveKind::Chart);
}

// Writes the window title, line edits and labels; for other kinds of control the call has no
// effect. No Telling is needed, since setText does not send textEdited.
void TForm1::SetText(FormControl control, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    QWidget* widget = Widget(control);
    if (control == FormControl::Form1)
        setWindowTitle(shown);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(shown);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(shown);
}

// Reads the memo as well, which SetText does not write. Controls of other kinds, such as buttons,
// give an empty string.
std::string TForm1::TextOf(FormControl control) const
{
    QWidget* widget = Widget(control);
    if (control == FormControl::Form1)
        return windowTitle().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text().toStdString();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        return memo->toPlainText().toStdString();
    return {};
}

void TForm1::SetHint(FormControl control, const std::string& hint)
{
    Widget(control)->setToolTip(QString::fromStdString(hint));
}

void TForm1::SetEnabled(FormControl control, bool enabled)
{
    Widget(control)->setEnabled(enabled);
}

void TForm1::SetFocus(FormControl control)
{
    // With this reason a line edit keeps its cursor and selection; a Tab reason would select its
    // whole text.
    Widget(control)->setFocus(Qt::OtherFocusReason);
}

void TForm1::SetBounds(FormControl control, const FormRect& bounds)
{
    Widget(control)->setGeometry(RectOf(bounds));
}

// As QLineEdit sizes itself for its hint: the text, the text margins, the line edit's
// own margin of two pixels a side and the cursor's pixel, in the style's frame.
int TForm1::FitWidth(FormControl control, const std::string& text) const
{
    QWidget* widget = Widget(control);
    const int advance = widget->fontMetrics().horizontalAdvance(QString::fromStdString(text));
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (!edit)
        return advance;
    const QMargins margins = edit->textMargins();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    // A text 40 pixels wide with no text margins makes contents of 45 pixels, to which the style
    // adds its frame.
    const QSize contents(advance + margins.left() + margins.right() + 2 * 2 + 1, edit->fontMetrics().height());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width();
}

void TForm1::SetChecked(FormControl group, int itemIndex)
{
    auto* radioGroup = qobject_cast<TRadioGroup*>(Widget(group));
    if (!radioGroup)
        return;
    // The group reports the new index while SetItemIndex runs, and the handler drops it as long as
    // this flag is set.
    Telling = true;
    radioGroup->SetItemIndex(itemIndex);
    Telling = false;
}

void TForm1::SetSlider(FormControl bar, int maximum, int position)
{
    auto* slider = qobject_cast<QSlider*>(Widget(bar));
    if (!slider)
        return;
    // Both calls below can send valueChanged: a smaller range alone moves the value, as from 80 to
    // 50 when the maximum becomes 50. Blocked, neither reaches the presenter as the user's choice.
    const QSignalBlocker block(slider);
    // The range comes first because setValue clamps to the range in force: going from a maximum of
    // 50 to 120 with position 100, the other order would leave the slider at 50.
    slider->setRange(0, maximum);
    slider->setValue(position);
}

void TForm1::AppendMemoLine(const std::string& line)
{
    Memo1->appendPlainText(QString::fromStdString(line));
}

// One append, laid out once: each line of the text becomes a paragraph of its own.
void TForm1::AppendMemoLines(const std::vector<std::string>& lines)
{
    QString text;
    for (const std::string& line : lines) {
        // Compares addresses, not texts, so a later line equal to the first still gets its line
        // break.
        if (&line != &lines.front())
            text += QLatin1Char('\n');
        text += QString::fromStdString(line);
    }
    Memo1->appendPlainText(text);
}

platform::Canvas& TForm1::CanvasOf(FormBox box)
{
    return Box(box)->Canvas();
}

void TForm1::MarkChanged(FormBox box, const FormRect& area)
{
    Box(box)->Changed(RectOf(area));
}

void TForm1::ShowChanges(FormBox box)
{
    Box(box)->ShowChanges();
}

// The frame's size, not the client area's.
int TForm1::OuterWidth() const
{
    return frameGeometry().width();
}

int TForm1::OuterHeight() const
{
    return frameGeometry().height();
}

void TForm1::StartTimer(Millis wait)
{
    // Starting a timer that is already running restarts it, so at most one tick is pending.
    RunTimer.start(wait);
}

void TForm1::StopTimer()
{
    RunTimer.stop();
}

std::string TForm1::AskSavePath(const std::string& caption, const std::string& suggested, const std::string& filter)
{
    return Ask(this, QString::fromStdString(caption), QString::fromStdString(suggested), QString::fromStdString(filter))
        .toStdString();
}

platform::raster::Pixels TForm1::PixelsOf(FormBox box)
{
    return platform::qt::PixelsOf(Box(box)->Picture());
}

platform::TextRenderer TForm1::TextGlyphs() const
{
    return platform::qt::TextMaskOf;
}

bool TForm1::DrawWholeRunChart(const view::RecordedRun& run, const PixelsUse& use)
{
    const QImage chart = view::qt::WholeRunChartImage(run);
    use(platform::qt::PixelsOf(chart));
    return true;
}

bool TForm1::GrabWindow(const PixelsUse& use)
{
    // A fixed format of 32 bits a pixel, so that the pixels' layout does not depend on the screen.
    const QImage window = grab().toImage().convertToFormat(QImage::Format_RGB32);
    // When the grab gives no image, use is not called and the caller learns it from the result.
    if (window.isNull())
        return false;
    use(platform::qt::PixelsOf(window));
    return true;
}

void TForm1::UseTestHooks(const TestHookOptions& options)
{
    // The hooks hold on to the presenter and this window, so this can be called only once the
    // constructor has finished.
    Hooks = std::make_unique<TestHooks>(*Form, *this, options);
}

// Called by main through a zero timer, so the event loop is already running when the hooks begin.
void TForm1::WindowShown()
{
    if (Hooks)
        Hooks->WindowShown();
}

void TForm1::ShowWarning(const std::string& caption, const std::string& message)
{
    // Returns only when the box is closed. Its own event loop runs meanwhile, so timers and other
    // events still reach the form.
    QMessageBox::warning(this, QString::fromStdString(caption), QString::fromStdString(message));
}

void TForm1::CloseWindow()
{
    // Goes through closeEvent, so the presenter is told just as when the user closes the window.
    close();
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter; both press the
    // button. QWidget, unlike QDialog, has no default button handling of its own.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Enter reaches the window when the control with the focus does not take it: a
    // button with the focus is pressed, anything else presses the default button End.
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (!button)
        button = BitBtn2;
    if (button->isEnabled())
        button->click();
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    // The order of the tests matters: the cast to QKeyEvent is valid only once the type is known.
    // The last two tests leave Esc alone in other windows, such as the experiment dialog or a
    // message box, where it keeps its usual meaning.
    if (!keyEvent || !Running() || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != this)
        return QWidget::eventFilter(watched, event);
    // The override is taken so that the key press follows, and the key press is the
    // form's: no control sees it.
    event->accept();
    // One press of Esc arrives first as ShortcutOverride and then as KeyPress, so clicking on the
    // second only stops once. Taking the override also keeps the Esc shortcut made in
    // BuildControls from firing as well.
    if (event->type() == QEvent::KeyPress)
        StopBtn1->click();
    return true;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The presenter is told while the window and its controls still exist. The close is then
    // accepted in every case, so nothing here can keep the window open.
    Form->WindowClosing();
    event->accept();
}

}  // namespace ui
