// The main window TForm1 and its one instance Form1. The window holds the strategy map,
// the process chart, the round and position counters, the run log, the seven parameter
// groups and the buttons Start and End, all at fixed pixel positions in the top 764 x 659
// of the client area; beside them, in space the layout leaves free, a pace control, a
// Stop button and the seed of the last set-up; below them a strip for looking back at
// the last run: the round control, Replay and the three saves.
//
// The window owns the one model object of the program and keeps its choices in step
// with the radio groups. It implements run::RunDisplay: Start (BitBtn1Click) sets up a
// fresh population and returns; a timer then plays the run a piece per tick as the pace
// allows (LiveRun, over the run driver's RoundStepper) and shows a frame after each.
// While the run lasts the parameter groups and Start are disabled; Stop or Esc ends the
// run after its round as a stop rule would, and closing the window abandons the run at
// once.
//
// Every run is recorded (run::RunHistory). Once it has ended, the round control shows
// any of its rounds (RoundScrubber), Replay plays it again from the record alone
// (RunReplay), and the window saves its picture, a movie of it and its whole-run chart
// (RunSaver). While a replay plays the window is busy as in a run: Stop or Esc ends it.
//
// Drawing: MapBox and ProcessBox each own an image canvas that the views (view::) draw
// on (map: 400 x 400, cells of 8 pixels, column x and row y 1 .. 50; chart: 251 x 352).
// The published drawing methods (StrategyMap, DrawMap, DrawMapCell, ProcessFrame,
// DrawProcess) and PaintB1 are the one place where the views are called and the changed
// area is marked; a frame shows what was marked. The log's numbers use the decimal
// separator of the user's locale, as the runner's do.
#pragma once

#include "model/model_state.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "ui/controls.h"
#include "ui/live_run.h"
#include "ui/pace.h"
#include "ui/round_scrubber.h"
#include "ui/run_replay.h"
#include "ui/run_saving.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

namespace ui {

class TForm1 : public QWidget, public run::RunDisplay {
    Q_OBJECT
public:
    // seed: a fixed seed for every set-up (--seed), else each set-up seeds from the clock.
    // Builds the controls, then runs FormCreate; the window is not shown.
    explicit TForm1(std::optional<std::uint32_t> seed = std::nullopt, QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls of the form, in the form's order.
    TPaintBox* MapBox;
    TPaintBox* ProcessBox;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TPanel* Panel1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPlainTextEdit* Memo1;
    TRadioGroup* RadioGroup1;
    TRadioGroup* RadioGroup2;
    TRadioGroup* RadioGroup3;
    TRadioGroup* RadioGroup4;
    TRadioGroup* RadioGroup5;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* StaticText1;
    QLabel* StaticText2;
    TRadioGroup* RadioGroup6;
    TRadioGroup* RadioGroup7;

    // Beyond the form, in free space: the pace of a run on the screen (PaceSteps(), from
    // the watching pace to the fastest), Stop, and the seed of the last set-up.
    QLabel* PaceLabel1;
    QSlider* PaceBar1;
    QPushButton* StopBtn1;
    QLabel* SeedLabel1;

    // The strip below the form: the round control with the round number beside it,
    // Replay, and the saves of the picture, the movie and the whole-run chart.
    QSlider* RoundBar1;
    QLabel* RoundLabel1;
    QPushButton* ReplayBtn1;
    QPushButton* SavePictureBtn1;
    QPushButton* SaveMovieBtn1;
    QPushButton* SaveChartBtn1;

    // RadioGroup1 .. RadioGroup7, in the order of model::ClassicSettingRows().
    const std::array<TRadioGroup*, model::RadioGroupCount>& RadioGroups() const { return Groups; }
    TRadioGroup* RadioGroupOf(model::SettingId id) const;

    model::Model& Model() { return ModelState; }
    const model::Model& Model() const { return ModelState; }

    // The clock the pace of a run is measured by: PaceClock::now unless another is set.
    void SetPaceClock(LiveRun::Clock clock) { Live.SetClock(std::move(clock)); }
    // From Start until the run has ended (or was abandoned).
    bool Running() const { return Live.Running(); }
    // The run played last: set once it has ended.
    const std::optional<run::RunOutcome>& LastOutcome() const { return Outcome; }
    // The seed the last set-up drew its population from (window's set-up or a run's).
    std::uint32_t LastSetUpSeed() const { return SetUpSeed; }
    // The record of the last run (empty before the first).
    const run::RunHistory& History() const { return Record; }
    bool Replaying() const { return Replay->Active(); }
    // The file dialog of the saves.
    void SetFileAsker(FileAsker asker) { Saver.SetFileAsker(std::move(asker)); }
    // Takes the settings for the next runs and selects the item of every radio group
    // that shows its value; a group whose value is none of its items has none selected.
    void SelectChoices(const model::Settings& settings);

    // The form's methods. Sender is the object whose event led here; it is only passed on.
    // Set-up of a fresh population from the current choices.
    virtual void DefaultValues(QObject* sender);
    // The map box's paint handler: map box sized, set-up, map background, all cells, and
    // the empty chart frame.
    virtual void PaintB1(QObject* sender);
    virtual void StrategyMap(QObject* sender);
    virtual void DrawMap(QObject* sender);
    virtual void DrawMapCell(int x, int y);
    virtual void ProcessFrame(QObject* sender);
    virtual void DrawProcess(QObject* sender, int iRound);
    void FormCreate(QObject* sender);
    // Start: sets up a fresh population and starts the run's timer; returns at once.
    void BitBtn1Click(QObject* sender);
    // End: closes the window, which ends the program.
    void BitBtn2Click(QObject* sender);
    // Round roundNo (0 ..) of the recorded run: its population on the map, the chart as
    // it stood at the end of that round, the round in Edit1.
    void ShowRecordedRound(int roundNo);
    // Replay: the recorded run again from round 0 at the chosen pace.
    void ReplayBtn1Click();
    // The saves; each asks for its file. True when a file was written.
    bool SavePicture();
    bool SaveMovie();
    bool SaveChart();

    // run::RunDisplay
    void ShowSetUp(const model::Model& m) override;
    void ShowRound(int roundNo) override;
    void ShowPosition(int pos) override;
    void ShowCell(const model::Model& m, int x, int y) override;
    void ShowRoundBand(const model::Model& m, int roundNo) override;
    void AppendLogLine(const std::string& line) override;
    void ShowRoundFigures(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes,
                          double entropy) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Esc during a run, whatever control of the window has the focus: the application
    // hands every key event of the window's controls to the form first, so that no
    // control takes Esc for itself.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildLookBackStrip();
    // Enables what can be used now: nothing of the run's settings while a run or a
    // replay plays; the looking back once a run is recorded.
    void UpdateControls();
    void ReplayEnded(int roundShown);
    // The run a saved file shows: the recorded one, or before any run the set-up's.
    SavedRun SavedRunShown() const;
    void SetTabOrder();
    void ShowSeed(std::uint32_t seed);
    void ShowPace(int step);
    // The window's outer size, to which the views' background rectangles reach.
    QSize OuterSize() const;
    // One tick of the run's timer: what the pace makes due, then a frame; at the run's
    // end, the window as after a run.
    void RunTick();
    void RunEnded();
    // Brings the counters up to date and has Qt repaint what the views changed.
    void ShowFrame();

    std::array<TRadioGroup*, model::RadioGroupCount> Groups{};
    model::Model ModelState;
    LiveRun Live;
    QTimer RunTimer;
    std::optional<run::RunOutcome> Outcome;
    std::uint32_t SetUpSeed = 0;
    run::RunHistory Record;
    RoundScrubber* Scrubber = nullptr;
    RunReplay* Replay = nullptr;
    RunSaver Saver{this};
    int RoundShown = 0;
    int PositionShown = 0;
};

// The one main window; null before it is created and after it is destroyed.
extern TForm1* Form1;

}  // namespace ui
