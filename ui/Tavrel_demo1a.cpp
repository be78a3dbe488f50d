/*
 * Builds the main window and joins it to the model, the run and the record of the last run. A
 * click on Start begins the run, RunTick then asks it for one tick after another through a
 * single-shot timer, and the run calls back into the Show methods, which draw on the canvases or
 * note a number; ShowFrame brings the result to the screen. Once a run has ended, its record feeds
 * the round slider, the replay and the save buttons. Running and Replaying decide which controls
 * are usable, so UpdateControls has to follow each change between these states.
 */
#include "ui/Tavrel_demo1a.h"

#include "model/setup.h"
#include "platform/colours.h"
#include "platform/number_text.h"
#include "platform/qt/fonts.h"
#include "ui/recorded_files.h"
#include "view/process_chart.h"
#include "view/qt/pictures.h"
#include "view/recorded_round.h"
#include "view/strategy_map.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QShortcut>

#include <exception>

namespace ui {

// The first form constructed enters itself here and takes itself out again in its destructor; a
// further form leaves the pointer alone.
TForm1* Form1 = nullptr;

namespace {

constexpr int ClientWidth = 764;
// The form's 659 rows, then the strip for looking back at the last run.
constexpr int FormHeight = 659;
constexpr int StripHeight = 36;
constexpr int ClientHeight = FormHeight + StripHeight;

// The form's font families; platform::qt substitutes installed fonts for them.
const char* const PGothic = "ＭＳ Ｐゴシック";
const char* const Gothic = "ＭＳ ゴシック";
const char* const Georgia = "Georgia";
const char* const ArialBlack = "Arial Black";

// A form font by family, size in points (at 96 pixels per inch) and weight.
QFont FormFont(const char* family, int points, bool bold)
{
    return platform::qt::FontOf(
        platform::TFont{family, bold ? platform::FontStyle::Bold : platform::FontStyle::Regular, platform::clBlack, points});
}

QColor ColourOf(platform::TColor c)
{
    return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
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
    // Without a colour group setColor fills all three, so the background stays the same when the
    // control is disabled, unlike the text in SetTextColour.
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        palette.setColor(role, colour);
    widget->setPalette(palette);
    // Set explicitly, or a child of the panel would take the panel's role.
    widget->setBackgroundRole(QPalette::Window);
    widget->setAutoFillBackground(true);
}

// A system colour of the form, taken from the palette whenever the widget is painted.
void SetBackgroundRole(QWidget* widget, QPalette::ColorRole role)
{
    widget->setBackgroundRole(role);
    widget->setAutoFillBackground(true);
}

// The rows of the table below are matched by index to model::ClassicSettingRows(), so both must
// keep the same order. The second group's place counts from Panel1 at (192, 468): its (16, 76) is
// (208, 544) on the form.
struct GroupPlace {
    QRect Geometry;  // in the parent's client area
    bool InPanel;
    const char* Family;
};

// RadioGroup1 .. RadioGroup7.
const GroupPlace GroupPlaces[model::RadioGroupCount] = {
    {QRect(212, 480, 101, 60), false, Gothic},
    {QRect(16, 76, 101, 76), true, Gothic},
    {QRect(321, 480, 112, 56), false, PGothic},
    {QRect(321, 544, 112, 80), false, PGothic},
    {QRect(441, 480, 128, 56), false, PGothic},
    {QRect(441, 540, 127, 80), false, PGothic},
    {QRect(584, 480, 88, 64), false, PGothic},
};

QString Text(std::string_view text)
{
    // A string_view need not end in a zero byte, so the length goes along with the pointer.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TForm1::TForm1(std::optional<std::uint32_t> seed, QWidget* parent) : QWidget(parent)
{
    if (!Form1)
        Form1 = this;
    platform::qt::InstallFontSubstitutes();
    // Before FormCreate below, which draws the first population and would otherwise do so without
    // the wanted seed.
    ModelState.Random.SetFixedSeed(seed);
    // Single-shot, so the next tick is armed by RunTick after the present one is done, with the
    // wait that tick asked for.
    RunTimer.setSingleShot(true);
    RunTimer.setTimerType(Qt::PreciseTimer);
    connect(&RunTimer, &QTimer::timeout, this, &TForm1::RunTick);
    BuildControls();
    SetTabOrder();
    FormCreate(this);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::BuildControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tavrel 2020"));
    setWindowIcon(QIcon(QStringLiteral(":/tavrel/tavrel.png")));
    resize(ClientWidth, ClientHeight);
    setFont(FormFont(PGothic, 12, true));
    SetBackgroundRole(this, QPalette::Window);

    // Makes the group for one row of the setting table and ties it to ModelState.Choice. The
    // change handler keeps a reference to the row, so the table has to outlive the form.
    const auto makeGroup = [this](int index, QWidget* parent) {
        const model::SettingRow& choice = model::ClassicSettingRows()[index];
        QStringList items;
        for (std::string_view item : choice.Items)
            items.append(Text(item));
        auto* group = new TRadioGroup(Text(choice.Control), Text(choice.Caption), items, choice.Columns, parent);
        const GroupPlace& place = GroupPlaces[index];
        group->setFont(FormFont(place.Family, 10, true));
        group->SetBounds(place.Geometry);
        SetBackgroundColour(group, ColourOf(platform::clCream));
        SetTextColour(group, ColourOf(platform::clNavy));
        group->SetItemIndex(choice.DefaultIndex);
        // The signal is connected just below, after the default item was set, so the first value
        // has to be written to the model by hand.
        ModelState.Choice[choice.Id] = model::ValueOfItem(choice, group->ItemIndex());
        connect(group, &TRadioGroup::ItemIndexChanged, this, [this, &choice](int itemIndex) {
            ModelState.Choice[choice.Id] = model::ValueOfItem(choice, itemIndex);
        });
        Groups[static_cast<std::size_t>(index)] = group;
        return group;
    };
    const auto makeLabel = [this](const char* name, const QString& caption, QRect geometry) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(geometry);
        return label;
    };
    const auto makeEdit = [this](const char* name, QRect geometry) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(geometry);
        edit->setFont(FormFont(PGothic, 10, false));
        return edit;
    };

    // Created in the form's order, which is also the stacking order: the radio groups
    // made after Panel1 lie above it.
    Label3 = makeLabel("Label3", QStringLiteral("Iteration"), QRect(458, 82, 66, 16));

    MapBox = new TPaintBox(this, platform::clBlack);
    MapBox->setObjectName(QStringLiteral("MapBox"));
    MapBox->setGeometry(30, 60, view::MapWidth, view::MapHeight);
    MapBox->setFont(FormFont(ArialBlack, 8, false));
    SetBackgroundColour(MapBox, Qt::black);
    connect(MapBox, &TPaintBox::OnPaint, this, [this] {
        // A run keeps its picture; the paint handler would draw a new population into it.
        if (!Running() && !Replaying())
            PaintB1(MapBox);
    });

    ProcessBox = new TPaintBox(this, platform::clWhite);
    ProcessBox->setObjectName(QStringLiteral("ProcessBox"));
    ProcessBox->setGeometry(438, 108, view::ChartBoxWidth, view::ChartBoxHeight);
    ProcessBox->setFont(FormFont(PGothic, 8, false));

    Label2 = makeLabel("Label2", QStringLiteral("Round"), QRect(458, 52, 48, 16));
    // The labels' own background colours (Label2 the button text colour, Label3 navy)
    // would hide their black captions, so they show the window's colour instead.
    for (QLabel* label : {Label2, Label3}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(FormFont(Georgia, 10, true));
        SetTextColour(label, Qt::black);
    }

    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(192, 468, 497, 182);
    Panel1->setFont(FormFont(PGothic, 12, true));
    Panel1->setBackgroundRole(QPalette::Midlight);  // the scroll bar colour

    RadioGroup2 = makeGroup(1, Panel1);

    BitBtn1 = new TBitBtn(QStringLiteral("Start"), QStringLiteral(":/tavrel/start.bmp"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(584, 552, 72, 24);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });

    BitBtn2 = new TBitBtn(QStringLiteral("End"), QStringLiteral(":/tavrel/end.bmp"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(584, 596, 72, 24);
    BitBtn2->setDefault(true);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(BitBtn2); });
    for (TBitBtn* button : {BitBtn1, BitBtn2}) {
        button->setFont(FormFont(Gothic, 10, true));
        SetTextColour(button, Qt::black);
    }

    Edit1 = makeEdit("Edit1", QRect(542, 46, 40, 21));
    Edit2 = makeEdit("Edit2", QRect(542, 78, 40, 21));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(24, 472, 160, 152);
    Memo1->setFont(FormFont(PGothic, 10, false));
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lets Tab leave the memo; otherwise the tab chain of SetTabOrder would end here, with a tab
    // typed into the text.
    Memo1->setTabChangesFocus(true);

    RadioGroup1 = makeGroup(0, this);

    StaticText1 = makeLabel("StaticText1", QStringLiteral("Distance Model of Tavrel"), QRect(30, 9, 375, 34));
    StaticText1->setFont(FormFont(ArialBlack, 16, false));
    SetTextColour(StaticText1, ColourOf(platform::clNavy));
    SetBackgroundRole(StaticText1, QPalette::ToolTipBase);  // the tooltip background colour

    StaticText2 = makeLabel("StaticText2", QStringLiteral("Demo Ver.1  2020.6.9"), QRect(429, 11, 191, 27));
    StaticText2->setFont(FormFont(ArialBlack, 12, false));
    SetBackgroundRole(StaticText2, QPalette::HighlightedText);
    StaticText2->setForegroundRole(QPalette::WindowText);
    for (QLabel* text : {StaticText1, StaticText2})
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    RadioGroup3 = makeGroup(2, this);
    RadioGroup4 = makeGroup(3, this);
    RadioGroup5 = makeGroup(4, this);
    RadioGroup6 = makeGroup(5, this);
    RadioGroup7 = makeGroup(6, this);

    // Beyond the form: right of the counters, and right of the panel beside Start.
    PaceLabel1 = makeLabel("PaceLabel1", QStringLiteral("Pace"), QRect(596, 47, 40, 16));
    PaceLabel1->setFont(FormFont(Georgia, 10, true));
    PaceBar1 = new QSlider(Qt::Horizontal, this);
    PaceBar1->setObjectName(QStringLiteral("PaceBar1"));
    PaceBar1->setGeometry(638, 44, 118, 22);
    // The slider's values are indexes into PaceSteps(), which ShowPace reads directly, so the
    // range must match that table.
    PaceBar1->setRange(0, PaceStepCount - 1);
    PaceBar1->setPageStep(1);
    PaceBar1->setValue(WatchingPace);
    connect(PaceBar1, &QSlider::valueChanged, this, [this](int step) { ShowPace(step); });
    // The value was set before the signal was connected, so the pace and its tooltip are set by a
    // direct call.
    ShowPace(WatchingPace);

    SeedLabel1 = makeLabel("SeedLabel1", QString(), QRect(596, 80, 160, 18));
    SeedLabel1->setFont(FormFont(PGothic, 10, false));
    SeedLabel1->setTextInteractionFlags(Qt::TextSelectableByMouse);

    StopBtn1 = new QPushButton(QStringLiteral("Stop"), this);
    StopBtn1->setObjectName(QStringLiteral("StopBtn1"));
    StopBtn1->setGeometry(696, 552, 60, 24);
    StopBtn1->setFont(FormFont(Gothic, 10, true));
    StopBtn1->setAutoDefault(true);
    StopBtn1->setEnabled(false);
    StopBtn1->setToolTip(QStringLiteral("Ends the run after the current round, with its closing report (Esc)"));
    // A run is asked to stop and ends itself in a later tick, which leaves room for its closing
    // report; a replay is stopped directly. Replay is created later, in BuildLookBackStrip, before
    // the button is first enabled.
    connect(StopBtn1, &QPushButton::clicked, this, [this] {
        if (Running())
            Live.AskStop();
        else
            Replay->Stop();
    });
    // Esc while a replay plays; during a run the form's event filter takes it first.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Going through click() makes Esc do nothing while Stop is disabled.
    connect(escape, &QShortcut::activated, StopBtn1, &QPushButton::click);
    // Installed on the application, so eventFilter sees a key before the child control that has
    // the focus, such as the memo or an edit.
    QCoreApplication::instance()->installEventFilter(this);

    BuildLookBackStrip();
}

void TForm1::BuildLookBackStrip()
{
    constexpr int top = FormHeight + 6;
    RoundBar1 = new QSlider(Qt::Horizontal, this);
    RoundBar1->setObjectName(QStringLiteral("RoundBar1"));
    RoundBar1->setGeometry(24, top + 1, 300, 22);
    RoundBar1->setToolTip(QStringLiteral("The rounds of the last run: once it has ended, shows any of them "
                                         "(arrow keys, Page Up/Down, Home/End, wheel)"));
    RoundLabel1 = new QLabel(this);
    RoundLabel1->setObjectName(QStringLiteral("RoundLabel1"));
    RoundLabel1->setGeometry(330, top + 3, 40, 18);
    RoundLabel1->setFont(FormFont(PGothic, 10, false));
    Scrubber = new RoundScrubber(RoundBar1, RoundLabel1, this);
    connect(Scrubber, &RoundScrubber::RoundChosen, this, &TForm1::ShowRecordedRound);

    const auto makeButton = [this, top](const char* name, const QString& caption, int left, int width,
                                        const QString& tip) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(left, top, width, 24);
        button->setFont(FormFont(Gothic, 10, false));
        button->setAutoDefault(true);
        button->setToolTip(tip);
        return button;
    };
    ReplayBtn1 = makeButton("ReplayBtn1", QStringLiteral("Replay"), 376, 64,
                            QStringLiteral("Plays the last run again from round 0 at the chosen pace (Stop or Esc ends it)"));
    SavePictureBtn1 = makeButton("SavePictureBtn1", QStringLiteral("Save picture…"), 448, 104,
                                 QStringLiteral("Saves the map and the chart as shown, as a PNG picture"));
    SaveMovieBtn1 = makeButton("SaveMovieBtn1", QStringLiteral("Save movie…"), 556, 96,
                               QStringLiteral("Saves every round of the last run as an animated GIF"));
    SaveChartBtn1 = makeButton("SaveChartBtn1", QStringLiteral("Save chart…"), 656, 100,
                               QStringLiteral("Saves the chart of the whole last run, every round, as a PNG picture"));
    connect(ReplayBtn1, &QPushButton::clicked, this, &TForm1::ReplayBtn1Click);
    connect(SavePictureBtn1, &QPushButton::clicked, this, &TForm1::SavePicture);
    connect(SaveMovieBtn1, &QPushButton::clicked, this, &TForm1::SaveMovie);
    connect(SaveChartBtn1, &QPushButton::clicked, this, &TForm1::SaveChart);

    Replay = new RunReplay(this);
    // The slider and its label follow first, then comes the same drawing as for a round picked by
    // hand.
    connect(Replay, &RunReplay::ShowRound, this, [this](int roundNo) {
        Scrubber->Follow(roundNo);
        ShowRecordedRound(roundNo);
    });
    connect(Replay, &RunReplay::Ended, this, &TForm1::ReplayEnded);
    UpdateControls();
}

// Tab visits Start, End, the panel's group, the counters, the memo, then the other
// groups in the form's order, then the controls added beside the form's.
void TForm1::SetTabOrder()
{
    QList<QWidget*> chain{BitBtn1, BitBtn2};
    const auto addGroup = [&chain](TRadioGroup* group) {
        for (QRadioButton* button : group->Buttons())
            chain.append(button);
    };
    addGroup(RadioGroup2);
    chain << Edit1 << Edit2 << Memo1;
    addGroup(RadioGroup1);
    for (TRadioGroup* group : {RadioGroup3, RadioGroup4, RadioGroup5, RadioGroup6, RadioGroup7})
        addGroup(group);
    chain << PaceBar1 << StopBtn1 << RoundBar1 << ReplayBtn1 << SavePictureBtn1 << SaveMovieBtn1 << SaveChartBtn1;
    // setTabOrder places the second widget behind the first, so the pairs have to be linked from
    // the front of the chain to its end.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    // Start gets the focus although End is the default button, so Enter right after opening starts
    // a run.
    BitBtn1->setFocus();
}

TRadioGroup* TForm1::RadioGroupOf(model::SettingId id) const
{
    for (std::size_t i = 0; i < Groups.size(); ++i)
        if (model::ClassicSettingRows()[i].Id == id)
            return Groups[i];
    return nullptr;
}

void TForm1::SelectChoices(const model::Settings& settings)
{
    // A value that is none of a group's items (a free round limit or threshold of a
    // sweep's row) leaves that group with no item selected; the run plays the value.
    for (std::size_t i = 0; i < Groups.size(); ++i) {
        const model::SettingRow& row = model::ClassicSettingRows()[i];
        Groups[i]->SetItemIndex(model::ItemOfValue(row, settings[row.Id]).value_or(-1));
    }
    // After the groups, because a change of item writes that item's value into ModelState.Choice;
    // this call then puts the exact settings in place, including values that no item stands for.
    model::SetSettings(ModelState, settings);
    // The radio groups cannot show the world, so a world other than 50 x 50 is named in
    // the title.
    const model::World world = model::WorldOf(settings);
    QString title = QStringLiteral("Tavrel 2020");
    if (world.Width != model::GridSize || world.Height != model::GridSize)
        title += QStringLiteral(" - %1x%2").arg(world.Width).arg(world.Height);
    setWindowTitle(title);
}

void TForm1::DefaultValues(QObject*)
{
    model::DefaultValues(ModelState);
    // The set-up has just reseeded the generator, so LastReseed now names the population on show.
    ShowSeed(ModelState.Random.LastReseed());
}

// Replaces the population through DefaultValues before it paints, so calling it just to refresh
// the window would lose the present one. The map and the empty chart are drawn first, and both
// boxes are shown together at the end.
void TForm1::PaintB1(QObject* sender)
{
    MapBox->resize(view::MapWidth, view::MapHeight);
    DefaultValues(sender);
    const QSize outer = OuterSize();
    view::PaintB1Map(MapBox->Canvas(), ModelState, outer.width(), outer.height());
    MapBox->Changed();
    ProcessFrame(sender);
    MapBox->ShowChanges();
    ProcessBox->ShowChanges();
}

// The views draw on the boxes' canvases here and mark the areas they changed, which
// the next frame (or the end of PaintB1) shows. The background rectangles reach to the
// window's outer size, beyond the boxes, as the views expect.
QSize TForm1::OuterSize() const
{
    // frameGeometry includes the title bar and borders that the window system adds, unlike
    // geometry or size.
    return frameGeometry().size();
}

void TForm1::StrategyMap(QObject*)
{
    const QSize outer = OuterSize();
    view::StrategyMap(MapBox->Canvas(), outer.width(), outer.height());
    MapBox->Changed();
}

void TForm1::DrawMap(QObject*)
{
    view::DrawMap(MapBox->Canvas(), ModelState);
    MapBox->Changed();
}

// Draws into the canvas and marks the area; a tick may change many cells before ShowFrame shows
// them at once.
void TForm1::DrawMapCell(int x, int y)
{
    view::DrawMapCell(MapBox->Canvas(), ModelState, x, y);
    const view::MapLayout layout = view::MapLayoutOf(ModelState.Torus());
    MapBox->Changed(QRect(view::CellLeft(layout, x), view::CellTop(layout, y), layout.Cell, layout.Cell));
}

void TForm1::ProcessFrame(QObject*)
{
    const QSize outer = OuterSize();
    view::ProcessFrame(ProcessBox->Canvas(), outer.width(), outer.height());
    ProcessBox->Changed();
}

void TForm1::DrawProcess(QObject*, int iRound)
{
    view::DrawProcess(ProcessBox->Canvas(), ModelState, iRound);
    ProcessBox->Changed();
}

void TForm1::FormCreate(QObject* sender)
{
    PaintB1(sender);
}

// The old record is emptied before Begin, which is handed a pointer to it and the form itself as
// the receiver of the Show calls. The slider is cleared with it, since its rounds no longer exist.
void TForm1::BitBtn1Click(QObject*)
{
    if (Running() || Replaying())
        return;
    Record.Clear();
    Scrubber->Clear();
    Live.Begin(ModelState, *this, platform::LocaleDecimalSeparator(), &Record);
    UpdateControls();
    ShowFrame();
    // A wait of 0 lets the event loop handle pending paints and clicks before the first tick.
    RunTimer.start(0);
}

void TForm1::RunTick()
{
    // Tick gives the wait until the next one, or nothing when the run is over.
    if (const std::optional<Millis> wait = Live.Tick()) {
        ShowFrame();
        RunTimer.start(*wait);
    } else {
        RunEnded();
    }
}

// Reached from RunTick at the end of a run and from closeEvent after an abandoned one. In the
// second case a tick may still be pending, which stop() cancels.
void TForm1::RunEnded()
{
    RunTimer.stop();
    Outcome = Live.Outcome();
    // An aborted run or an empty record leaves the slider unreleased. Otherwise it opens at the
    // last round, the one still on show.
    if (!Record.Empty() && Outcome && Outcome->Rule != run::EndRule::Aborted)
        Scrubber->Release(Record.LastRound(), Record.LastRound());
    UpdateControls();
    ShowFrame();
}

void TForm1::ShowRecordedRound(int roundNo)
{
    // LastRound itself is a valid round, so a record ending at round 500 has the rounds 0 to 500.
    if (roundNo < 0 || roundNo > Record.LastRound())
        return;
    const QSize outer = OuterSize();
    view::DrawRecordedMap(MapBox->Canvas(), Record.Cells(roundNo), outer.width(), outer.height(), Record.World());
    MapBox->Changed();
    // The chart gets a function that fetches a round's counts from the record by number, so no
    // second list of rounds is built here.
    const auto counts = [this](int r) { return view::RecordedCounts(Record.Round(r).Counts); };
    view::DrawRecordedChart(ProcessBox->Canvas(), Record.StrategyCount(), counts, roundNo, outer.width(),
                            outer.height(), Record.World().AgentCount());
    ProcessBox->Changed();
    // Kept in step with Edit1, or the next ShowFrame would write the old round back into it.
    RoundShown = roundNo;
    Edit1->setText(QString::number(roundNo));
    MapBox->ShowChanges();
    ProcessBox->ShowChanges();
}

void TForm1::ReplayBtn1Click()
{
    if (Running() || Replaying() || Record.Empty())
        return;
    // The pace is passed as a function, so a move of the pace slider during the replay can be
    // picked up.
    Replay->Start(Record.LastRound(), [this] { return Live.RoundTime(); });
    UpdateControls();
}

void TForm1::ReplayEnded(int roundShown)
{
    // A replay that was stopped early leaves the slider at the round it reached, not at the last
    // one.
    Scrubber->Release(Record.LastRound(), roundShown);
    UpdateControls();
}

// With a record the picture belongs to that run, whose choices may differ from the radio groups
// changed since. Before the first run it is the population drawn at set-up, with SetUpSeed.
SavedRun TForm1::SavedRunShown() const
{
    if (!Record.Empty())
        return SavedRun{Record.Choice(), Record.Seed()};
    return SavedRun{ModelState.Choice, SetUpSeed};
}

bool TForm1::SavePicture()
{
    const SavedRun shown = SavedRunShown();
    // The encoder borrows shown by reference, so Save has to call it before it returns.
    return Saver.Save(QStringLiteral("Save picture"), QStringLiteral("tavrel-seed%1.png").arg(shown.Seed),
                      QStringLiteral("PNG pictures (*.png)"), [this, &shown]() -> Encoded {
                          const QByteArray png = RunPng(
                              view::qt::WindowPicture(MapBox->Picture(), ProcessBox->Picture()), shown.Choice,
                              shown.Seed);
                          // An empty array means that encoding failed; the text returned in its
                          // place takes the error side of Encoded.
                          if (png.isEmpty())
                              return QStringLiteral("the picture could not be encoded as PNG");
                          return png;
                      });
}

bool TForm1::SaveMovie()
{
    if (Record.Empty())
        return false;
    return Saver.Save(QStringLiteral("Save movie"), QStringLiteral("tavrel-seed%1.gif").arg(Record.Seed()),
                      QStringLiteral("GIF movies (*.gif)"), [this]() -> Encoded {
                          // Turns an exception into the error text, since one that left this click
                          // handler would pass into Qt's event loop, which does not support that.
                          try {
                              return MovieOf(Record, MovieFrameMs);
                          } catch (const std::exception& error) {
                              return QString::fromStdString(error.what());
                          }
                      });
}

bool TForm1::SaveChart()
{
    if (Record.Empty())
        return false;
    return Saver.Save(QStringLiteral("Save whole-run chart"),
                      QStringLiteral("tavrel-seed%1-chart.png").arg(Record.Seed()),
                      QStringLiteral("PNG pictures (*.png)"), [this]() -> Encoded {
                          const QByteArray png = RunPng(WholeRunChart(Record), Record.Choice(), Record.Seed());
                          if (png.isEmpty())
                              return QStringLiteral("the chart could not be encoded as PNG");
                          return png;
                      });
}

void TForm1::BitBtn2Click(QObject*)
{
    close();
}

// The background blacks out the map box, so the cells are drawn after it. The seed is read from
// the model handed in, which has been reseeded by its set-up.
void TForm1::ShowSetUp(const model::Model& m)
{
    StrategyMap(this);
    DrawMap(this);
    ProcessFrame(this);
    ShowSeed(m.Random.LastReseed());
}

void TForm1::ShowRound(int roundNo)
{
    RoundShown = roundNo;
    Edit1->setText(QString::number(roundNo));
}

void TForm1::ShowPosition(int pos)
{
    // Only noted here: ShowFrame writes it to Edit2, so a run through many positions changes the
    // text once a frame.
    PositionShown = pos;
}

void TForm1::ShowCell(const model::Model&, int x, int y)
{
    DrawMapCell(x, y);
}

void TForm1::ShowRoundBand(const model::Model&, int roundNo)
{
    DrawProcess(this, roundNo);
}

void TForm1::AppendLogLine(const std::string& line)
{
    Memo1->appendPlainText(QString::fromStdString(line));
}

void TForm1::ShowRoundFigures(const model::Model&, std::int32_t roundNo, std::optional<std::int32_t>, double)
{
    Scrubber->Follow(roundNo);
}

void TForm1::ShowFrame()
{
    // Also restores a number the user typed over, as text that is no number reads as 0. Comparing
    // first leaves an unchanged field, and its cursor, alone. Round 0 is not restored; ShowRound
    // has written it.
    if (RoundShown > 0 && Edit1->text().toInt() != RoundShown)
        Edit1->setText(QString::number(RoundShown));
    if (PositionShown > 0 && Edit2->text().toInt() != PositionShown)
        Edit2->setText(QString::number(PositionShown));
    MapBox->ShowChanges();
    ProcessBox->ShowChanges();
}

void TForm1::UpdateControls()
{
    const bool busy = Running() || Replaying();
    for (TRadioGroup* group : Groups)
        group->setEnabled(!busy);
    BitBtn1->setEnabled(!busy);
    StopBtn1->setEnabled(busy);
    const bool recorded = !busy && !Record.Empty();
    ReplayBtn1->setEnabled(recorded);
    SaveMovieBtn1->setEnabled(recorded);
    SaveChartBtn1->setEnabled(recorded);
    // Needs no record, because the map is on show from the start.
    SavePictureBtn1->setEnabled(!busy);
}

void TForm1::ShowSeed(std::uint32_t seed)
{
    SetUpSeed = seed;
    SeedLabel1->setText(QStringLiteral("Seed %1").arg(seed));
    const QString again = QStringLiteral("Tavrel_demo1 --seed %1 draws it again").arg(seed);
    SeedLabel1->setToolTip(QStringLiteral("The last population was drawn from seed %1; %2").arg(seed).arg(again));
    BitBtn1->setToolTip(QStringLiteral("Start a run (last set-up: seed %1; %2)").arg(seed).arg(again));
}

void TForm1::ShowPace(int step)
{
    const PaceStep& pace = PaceSteps()[static_cast<std::size_t>(step)];
    Live.SetRoundTime(pace.RoundTime);
    PaceBar1->setToolTip(QString::fromUtf8(pace.Description));
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Enter reaches the window when the control with the focus does not take it: a
    // button with the focus is pressed, anything else presses the default button End.
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    // The cast gives null for no focus widget, an edit or a radio button, which is no QPushButton,
    // so Enter in Edit1 closes the window through End.
    if (!button)
        button = BitBtn2;
    if (button->isEnabled())
        button->click();
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    // The type is tested first, since the cast to QKeyEvent is valid for key events only. Events
    // for other windows, such as a file dialog, and Esc outside a run go on as usual.
    if (!keyEvent || !Running() || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != this)
        return QWidget::eventFilter(watched, event);
    // The override is taken so that the key press follows, and the key press is the
    // form's: no control sees it.
    event->accept();
    // One press arrives as an override and then as a key press; clicking on the second alone stops
    // the run once.
    if (event->type() == QEvent::KeyPress)
        StopBtn1->click();
    return true;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (Running()) {
        // No later tick will end the run once the window is closed, so it is wound up here.
        // Abandon has to come first, because RunEnded reads the outcome.
        Live.Abandon();
        RunEnded();
    }
    event->accept();
}

}  // namespace ui
