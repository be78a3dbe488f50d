// The window's "Experiment…" dialog, the Qt skin of ui::Experiment (ui/experiment.h): an
// edit per setting of the settings table (a value, a list or a range, as `tavrel sweep`
// takes them), replicates, jobs, base seed, the structure columns and the results
// file; Start and Cancel with a progress bar and the sweep's own estimate of the time
// left; the picture `tavrel plot` draws of the results for a chosen x, y and metric
// (sweep/qt/plot_chart.h); and the results rows, of which a double-click plays one in
// the window (ui::PlayExperimentRow).
//
// The runs play on threads of the experiment's own; their progress reaches this dialog
// by a queued call, so the window stays responsive. Closing the dialog hides it and
// the experiment goes on; destroying it cancels the experiment (the rows finished are
// kept for the next Start of the same plan).
#pragma once

#include "ui/experiment.h"

#include <QDialog>

#include <array>
#include <atomic>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace ui {

class FormPresenter;

class ExperimentDialog : public QDialog {
    Q_OBJECT
public:
    ExperimentDialog(FormPresenter& form, QWidget* parent = nullptr);
    ~ExperimentDialog() override;

    // The plan the fields hold, and the fields set to one.
    ExperimentPlan Plan() const;
    void SetPlan(const ExperimentPlan& plan);
    // Start and Cancel, as the buttons do; Start's message when it cannot start.
    std::optional<std::string> StartClick();
    void CancelClick();
    const Experiment& TheExperiment() const { return Runs; }
    // The results rows shown (header first), and the play of row k (0 .. , below the
    // header) as a double-click does.
    int RowCount() const;
    void PlayRow(int row);
    // The picture of the results for the chosen axes and metric; the message when
    // there is none.
    std::optional<std::string> DrawPicture();
    void ChooseAxes(const std::string& x, const std::string& y, const std::string& metric);
    bool HasPicture() const;
    // The picture last drawn, as the PNG file bytes `tavrel plot` writes for the same
    // results, axes and metric (the dialog shows it scaled); empty when none.
    const std::string& PictureBytes() const { return Png; }
    // What the status line says.
    QString StatusText() const;

private:
    void ShowStatus();
    void ExperimentEnded();
    void LoadRows();
    void BrowseResults();

    FormPresenter& Form;
    // Before the experiment, whose threads may set it until the experiment is gone.
    std::atomic<bool> StatusPending{false};
    Experiment Runs;
    bool WasRunning = false;

    std::array<QLineEdit*, model::SettingCount> Values{};
    QLineEdit* Replicates;
    QLineEdit* Jobs;
    QLineEdit* BaseSeed;
    QCheckBox* Structure;
    QLineEdit* ResultsFile;
    QPushButton* StartBtn;
    QPushButton* CancelBtn;
    QProgressBar* Bar;
    QLabel* Status;
    QComboBox* XAxis;
    QComboBox* YAxis;
    QComboBox* Metric;
    QLabel* Picture;
    QTableWidget* Rows;
    QTimer* Ticker;
    std::string Png;
};

}  // namespace ui
