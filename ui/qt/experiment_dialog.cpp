/*
 * Builds the dialog's widgets and ties them to the experiment, whose threads reach this code only
 * through the callback given to Runs. StartClick() hands the field texts to Runs; from then on
 * ShowStatus(), called by the timer and by queued calls, brings the bar and the status line up to
 * date. The first ShowStatus() that finds the state no longer Running calls ExperimentEnded(),
 * which reloads the rows and, if the plan was completed, draws the picture. The results file is
 * the link between the parts: table, picture and replay of a row are each made from the file named
 * in ResultsFile.
 */
#include "ui/qt/experiment_dialog.h"

#include "sweep/analysis.h"
#include "sweep/plot_text.h"
#include "sweep/qt/plot_chart.h"
#include "sweep/run_pool.h"
#include "ui/form_presenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The settings' option names, for the axes.
std::vector<std::string> OptionNames()
{
    std::vector<std::string> names;
    for (const model::SettingRow& row : model::SettingRows())
        names.emplace_back(row.Option);
    return names;
}

constexpr int PictureWidth = 640;
// Derived from the width so that the smallest picture area has the proportions of the plot itself.
constexpr int PictureHeight = PictureWidth * sweep::qt::PlotHeight / sweep::qt::PlotWidth;

}  // namespace

// The callback touches only the atomic flag and Qt's event queue, because widgets may be used on
// the UI thread alone. exchange(true) returns the old value: of three calls before the next
// ShowStatus(), the first finds false and queues a call, the other two find true and do nothing.
ExperimentDialog::ExperimentDialog(FormPresenter& form, QWidget* parent)
    : QDialog(parent), Form(form), Runs([this] {
          // Many runs may end between two frames of the UI: one queued call at a time.
          if (!StatusPending.exchange(true))
              QMetaObject::invokeMethod(this, [this] { ShowStatus(); }, Qt::QueuedConnection);
      })
{
    setObjectName("ExperimentDialog1");
    setWindowTitle("Experiment");
    setSizeGripEnabled(true);

    // The plan: a row per setting, from the settings table.
    auto* plan = new QFormLayout;
    const auto& rows = model::SettingRows();
    // The index k ties a field to its setting: Values[k], plan.Values[k] and rows[k] must mean the
    // same one in Plan(), SetPlan() and StartClick(). The opening value is looked up by row.Id
    // instead.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const model::SettingRow& row = rows[k];
        auto* edit = new QLineEdit;
        edit->setObjectName(Q("Value_" + std::string(row.Option)));
        const std::string opening = model::SettingText(row, model::OpeningSettings()[row.Id]);
        // A placeholder is not part of the field's text, so an untouched field reaches the plan as
        // an empty string, not as the opening value.
        edit->setPlaceholderText(Q(opening));
        edit->setToolTip(Q("--" + std::string(row.Option) +
                           ": a value, a comma-separated list, a range FIRST:LAST:STEP where it is a number, or all "
                           "where it has named values; empty: " + opening));
        Values[k] = edit;
        const std::string caption = row.Caption.empty() ? std::string(row.Option) : std::string(row.Caption);
        plan->addRow(Q(caption + " (--" + std::string(row.Option) + ")"), edit);
    }
    Replicates = new QLineEdit("10");
    Replicates->setObjectName("Replicates");
    plan->addRow("Replicates", Replicates);
    Jobs = new QLineEdit;
    Jobs->setObjectName("Jobs");
    Jobs->setPlaceholderText(Q("all cores (" + std::to_string(sweep::DefaultJobs()) + ")"));
    plan->addRow("Jobs", Jobs);
    BaseSeed = new QLineEdit;
    BaseSeed->setObjectName("BaseSeed");
    BaseSeed->setPlaceholderText("the file's, else from the clock");
    plan->addRow("Base seed", BaseSeed);
    Structure = new QCheckBox("clusters, largest cluster and interface columns");
    Structure->setObjectName("Structure");
    plan->addRow("Structure", Structure);
    ResultsFile = new QLineEdit(QDir::current().filePath("experiment.csv"));
    ResultsFile->setObjectName("ResultsFile");
    ResultsFile->setToolTip("The results file: an existing one of the same plan is resumed, its runs kept");
    auto* browse = new QPushButton("…");
    // Qt makes push buttons in a dialog auto-default, so one with the focus would take Enter over
    // from Start; hence this is turned off for every button but Start.
    browse->setAutoDefault(false);
    browse->setObjectName("Browse");
    connect(browse, &QPushButton::clicked, this, &ExperimentDialog::BrowseResults);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(ResultsFile, 1);
    fileRow->addWidget(browse);
    plan->addRow("Results", fileRow);

    StartBtn = new QPushButton("Start");
    StartBtn->setObjectName("StartExperiment");
    // Enter in any field starts the plan.
    StartBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel");
    CancelBtn->setObjectName("CancelExperiment");
    CancelBtn->setEnabled(false);
    CancelBtn->setAutoDefault(false);
    connect(StartBtn, &QPushButton::clicked, this, [this] {
        if (auto message = StartClick())
            Status->setText(Q(*message));
    });
    connect(CancelBtn, &QPushButton::clicked, this, &ExperimentDialog::CancelClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StartBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch(1);
    Bar = new QProgressBar;
    Bar->setObjectName("Progress");
    // In thousandths, so that the bar also moves for steps of less than one percent in a long
    // plan.
    Bar->setRange(0, 1000);
    Bar->setValue(0);
    Status = new QLabel;
    Status->setObjectName("Status");
    Status->setWordWrap(true);
    Status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* left = new QVBoxLayout;
    left->addLayout(plan);
    left->addLayout(buttons);
    left->addWidget(Bar);
    left->addWidget(Status);
    left->addStretch(1);

    // The results: the picture of `tavrel plot`, and the rows.
    XAxis = new QComboBox;
    XAxis->setObjectName("XAxis");
    YAxis = new QComboBox;
    YAxis->setObjectName("YAxis");
    // The empty data marks "no y": DrawPicture() then leaves query.Y unset.
    YAxis->addItem("none", QString());
    for (const std::string& name : OptionNames()) {
        // The title is what the user reads; the option name kept as data is what findData() looks
        // for and what the query is given.
        XAxis->addItem(Q(sweep::AxisTitle(name)), Q(name));
        YAxis->addItem(Q(sweep::AxisTitle(name)), Q(name));
    }
    Metric = new QComboBox;
    Metric->setObjectName("Metric");
    for (const std::string& metric : sweep::ResultsMetrics())
        Metric->addItem(Q(metric), Q(metric));
    auto* draw = new QPushButton("Plot");
    draw->setAutoDefault(false);
    draw->setObjectName("Plot");
    connect(draw, &QPushButton::clicked, this, [this] {
        if (auto message = DrawPicture())
            Picture->setText(Q(*message));
    });
    auto* axes = new QGridLayout;
    axes->addWidget(new QLabel("x"), 0, 0);
    axes->addWidget(XAxis, 0, 1);
    axes->addWidget(new QLabel("y"), 0, 2);
    axes->addWidget(YAxis, 0, 3);
    axes->addWidget(new QLabel("metric"), 1, 0);
    axes->addWidget(Metric, 1, 1);
    axes->addWidget(draw, 1, 3);
    Picture = new QLabel;
    Picture->setObjectName("Picture");
    // DrawPicture() scales to the label's current size, so the label needs a useful size even
    // while it is empty.
    Picture->setMinimumSize(PictureWidth, PictureHeight);
    Picture->setAlignment(Qt::AlignCenter);
    Picture->setWordWrap(true);
    auto* plotPage = new QWidget;
    auto* plotLayout = new QVBoxLayout(plotPage);
    plotLayout->addLayout(axes);
    plotLayout->addWidget(Picture, 1);

    Rows = new QTableWidget;
    Rows->setObjectName("Rows");
    // Without edit triggers a double-click opens no cell editor and is free to play the row.
    Rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    Rows->setSelectionMode(QAbstractItemView::SingleSelection);
    Rows->setToolTip("Double-click a row to play its run in the window (its settings and seed)");
    connect(Rows, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { PlayRow(row); });

    auto* tabs = new QTabWidget;
    tabs->addTab(plotPage, "Plot");
    tabs->addTab(Rows, "Rows");

    // Widgets made without a parent get one when their layout is installed here or on the plot
    // page, so Qt deletes them with the dialog.
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(left);
    whole->addWidget(tabs, 1);

    Ticker = new QTimer(this);
    // Keeps the status moving between the ends of runs, when no queued call comes; it ticks only
    // from StartClick() to ExperimentEnded().
    Ticker->setInterval(250);
    connect(Ticker, &QTimer::timeout, this, &ExperimentDialog::ShowStatus);
    if (QFile::exists(ResultsFile->text()))
        LoadRows();
}

// Members are destroyed before the QObject base deletes the child widgets, so Runs goes while the
// widgets still exist. Status calls still queued for this object are dropped by Qt with it.
ExperimentDialog::~ExperimentDialog() = default;

// Takes the texts as typed, without checking them; a plan that cannot be run is turned down by
// Runs.Start(), whose message StartClick() passes on.
ExperimentPlan ExperimentDialog::Plan() const
{
    ExperimentPlan plan;
    for (std::size_t k = 0; k < Values.size(); ++k)
        plan.Values[k] = Values[k]->text().toStdString();
    plan.Replicates = Replicates->text().toStdString();
    plan.Jobs = Jobs->text().toStdString();
    plan.BaseSeed = BaseSeed->text().toStdString();
    plan.Structure = Structure->isChecked();
    plan.ResultsPath = ResultsFile->text().toStdString();
    return plan;
}

void ExperimentDialog::SetPlan(const ExperimentPlan& plan)
{
    for (std::size_t k = 0; k < Values.size(); ++k)
        Values[k]->setText(Q(plan.Values[k]));
    Replicates->setText(Q(plan.Replicates));
    Jobs->setText(Q(plan.Jobs));
    BaseSeed->setText(Q(plan.BaseSeed));
    Structure->setChecked(plan.Structure);
    ResultsFile->setText(Q(plan.ResultsPath));
}

std::optional<std::string> ExperimentDialog::StartClick()
{
    const ExperimentPlan plan = Plan();
    // A refused start returns before any state is changed, so the buttons, the bar and the timer
    // stay as they were.
    if (auto message = Runs.Start(plan))
        return message;
    // Set in time for every status call: queued calls are delivered only after control is back in
    // the event loop.
    WasRunning = true;
    StartBtn->setEnabled(false);
    CancelBtn->setEnabled(true);
    Bar->setValue(0);
    // The first setting given with more than one value is the picture's x.
    const auto& rows = model::SettingRows();
    // A comma marks a list and a colon a range: "1,2" or "1:5:2" makes the setting the x axis,
    // while "3" or an empty field does not. If no setting varies, the x chosen before stays.
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (plan.Values[k].find_first_of(",:") != std::string::npos || plan.Values[k] == "all") {
            XAxis->setCurrentIndex(XAxis->findData(Q(std::string(rows[k].Option))));
            break;
        }
    Ticker->start();
    // Shows the new state at once instead of after the first tick, and also catches an experiment
    // that has already ended.
    ShowStatus();
    return std::nullopt;
}

// Start stays disabled here. ExperimentEnded() enables it, once ShowStatus() sees that the state
// has left Running.
void ExperimentDialog::CancelClick()
{
    Runs.Cancel();
    CancelBtn->setEnabled(false);
}

void ExperimentDialog::ShowStatus()
{
    // Cleared before the status is read: a run that ends after the reading then queues a new call.
    // Cleared afterwards, that change could go by without one.
    StatusPending = false;
    const ExperimentStatus status = Runs.Status();
    // A fraction of 0.25 puts the bar at 250 of its 1000.
    Bar->setValue(static_cast<int>(status.Fraction() * 1000));
    Status->setText(StatusText());
    // WasRunning lets the end be handled once per start, although the timer and a queued call may
    // both find the experiment over.
    if (WasRunning && status.State != ExperimentState::Running)
        ExperimentEnded();
}

// Idle gives an empty line and Failed the bare message; the other states get the additions below.
// With 12 runs kept and base seed 7, the text ends in "; 12 runs were in the file already; base
// seed 7".
QString ExperimentDialog::StatusText() const
{
    const ExperimentStatus status = Runs.Status();
    std::string text;
    switch (status.State) {
    case ExperimentState::Idle: return {};
    case ExperimentState::Running: text = status.ProgressText(); break;
    case ExperimentState::Done: text = status.ProgressText(); break;
    case ExperimentState::Cancelled:
        text = "cancelled: " + status.ProgressText() +
               "; the rows written are kept, and Start with the same plan plays the missing runs";
        break;
    case ExperimentState::Failed: return Q(status.Message);
    }
    if (status.Kept > 0)
        text += "; " + std::to_string(status.Kept) + " runs were in the file already";
    // Tests whether a seed is present, not its value, so a base seed of 0 is shown too.
    if (status.BaseSeed)
        text += "; base seed " + std::to_string(*status.BaseSeed);
    return Q(text);
}

void ExperimentDialog::ExperimentEnded()
{
    // Cleared first, so that a later ShowStatus() does not come here again.
    WasRunning = false;
    Ticker->stop();
    // Waits for the experiment before the file is read and before Start can be pressed again.
    Runs.Wait();
    StartBtn->setEnabled(true);
    CancelBtn->setEnabled(false);
    LoadRows();
    // After a cancelled or failed experiment the rows are still reloaded, but the picture is left
    // as it was.
    if (Runs.Status().State == ExperimentState::Done)
        if (auto message = DrawPicture())
            Picture->setText(Q(*message));
}

void ExperimentDialog::LoadRows()
{
    Rows->clear();
    // clear() removes items and headers but keeps the table's dimensions; with the rows set to 0,
    // a file that is absent or empty leaves no blank rows behind.
    Rows->setRowCount(0);
    QFile file(ResultsFile->text());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Skipping empty parts keeps the newline at the end of the file from counting as a row: a
    // header and three runs give four lines and three table rows.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return;
    const QStringList header = lines.front().split(',');
    Rows->setColumnCount(static_cast<int>(header.size()));
    Rows->setHorizontalHeaderLabels(header);
    Rows->setRowCount(static_cast<int>(lines.size() - 1));
    for (qsizetype r = 1; r < lines.size(); ++r) {
        const QStringList fields = lines[r].split(',');
        // Fields beyond the header's columns are dropped, and a line with fewer fields leaves its
        // last cells without items.
        for (qsizetype c = 0; c < fields.size() && c < header.size(); ++c)
            Rows->setItem(static_cast<int>(r - 1), static_cast<int>(c), new QTableWidgetItem(fields[c]));
    }
    Rows->resizeColumnsToContents();
}

int ExperimentDialog::RowCount() const
{
    return Rows->rowCount();
}

void ExperimentDialog::PlayRow(int row)
{
    // Null for a row outside the table, which makes such a call do nothing.
    const QTableWidgetItem* first = Rows->item(row, 0);
    if (!first)
        return;
    bool ok = false;
    // The first column must hold the run number. The run is looked up in the file by that number,
    // not by its place in the table.
    const qlonglong runNumber = first->text().toLongLong(&ok);
    if (!ok)
        return;
    auto read = ExperimentRow(ResultsFile->text().toStdString(), runNumber);
    if (auto* message = std::get_if<std::string>(&read)) {
        QMessageBox::warning(this, "Experiment", Q(*message));
        return;
    }
    // Asked before the form is touched, so a run already playing there is not disturbed.
    if (Form.Busy()) {
        Status->setText("a run is playing in the window; stop it to play a row");
        return;
    }
    PlayExperimentRow(Form, std::get<sweep::ReplayRow>(read));
}

// A name that is not in a list gives index -1, which leaves that box with no selection.
void ExperimentDialog::ChooseAxes(const std::string& x, const std::string& y, const std::string& metric)
{
    XAxis->setCurrentIndex(XAxis->findData(Q(x)));
    YAxis->setCurrentIndex(YAxis->findData(Q(y)));
    Metric->setCurrentIndex(Metric->findData(Q(metric)));
}

std::optional<std::string> ExperimentDialog::DrawPicture()
{
    // The old picture and its bytes go first, so that after a failure HasPicture() is false and
    // PictureBytes() is empty.
    Picture->setPixmap({});
    Png.clear();
    sweep::ResultsQuery query;
    query.ResultsPath = ResultsFile->text().toStdString();
    query.X = XAxis->currentData().toString().toStdString();
    if (const QString y = YAxis->currentData().toString(); !y.isEmpty())
        query.Y = y.toStdString();
    query.Metric = Metric->currentData().toString().toStdString();
    auto built = sweep::AnalyseResults(query);
    if (auto* message = std::get_if<std::string>(&built))
        return "tavrel plot: " + *message;
    // Keeps the file name alone: "out/a.csv" has its last separator at 3, so the name starts at 4.
    // Without a separator, npos + 1 wraps to 0 and the whole path is taken.
    const std::string source = query.ResultsPath.substr(query.ResultsPath.find_last_of("/\\") + 1);
    std::string png = sweep::qt::DrawPlot(std::get<sweep::ResultsTable>(built), source, false);
    QPixmap pixmap;
    if (!pixmap.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<uint>(png.size()), "PNG"))
        return std::string("the picture could not be drawn");
    // Stored only after the bytes have been decoded, and at full size; just the label's copy is
    // scaled.
    Png = std::move(png);
    Picture->setPixmap(pixmap.scaled(Picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return std::nullopt;
}

bool ExperimentDialog::HasPicture() const
{
    return !Png.empty() && !Picture->pixmap().isNull();
}

void ExperimentDialog::BrowseResults()
{
    // A save dialog lets the user name a file that does not exist yet. The overwrite question is
    // turned off because an existing file of the same plan is resumed.
    const QString path = QFileDialog::getSaveFileName(this, "Results file", ResultsFile->text(),
                                                      "Results (*.csv)", nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return;
    ResultsFile->setText(path);
    if (QFile::exists(path))
        LoadRows();
}

}  // namespace ui
