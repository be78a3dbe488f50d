// The main window TForm1 and its one instance Form1: the Qt skin of the form. The window
// holds the strategy map, the process chart, the round and position counters, the run
// log, the seven parameter groups and the buttons Start and End, all at fixed pixel
// positions in the top 764 x 659 of the client area; beside them, in space the layout
// leaves free, a pace control, a Stop button and the seed of the last set-up; below them
// a strip for looking back at the last run: the round control, Replay and the three
// saves. The widgets are built from the toolkit-free layout table (form_layout.h).
//
// What the window does is its presenter's (FormPresenter, form_presenter.h): the window
// forwards the user's actions and its timer's ticks to it and implements FormView, the
// few things only Qt can do (widgets' state, the boxes' pictures, one QTimer, the file
// dialog, message boxes, the pixels of saved pictures and the whole-run chart drawn by
// Qt Charts); the presenter makes and writes the files. The form's methods below are
// the presenter's, kept on the form for its callers. The controls are the form's own;
// tests reach them by their layout names (ControlOf).
//
// Drawing: MapBox and ProcessBox each own an image canvas that the views (view::) draw
// on through the presenter; a frame shows what was marked changed.
#pragma once

#include "model/model_state.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "ui/qt/controls.h"
#include "ui/form_presenter.h"
#include "ui/form_view.h"
#include "ui/live_run.h"
#include "ui/pace.h"
#include "ui/qt/file_dialog.h"
#include "ui/test_hooks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace ui {

class TForm1 : public QWidget, public FormView {
    Q_OBJECT
public:
    // seed: a fixed seed for every set-up (--seed), else each set-up seeds from the clock.
    // Builds the controls, then runs FormCreate; the window is not shown.
    explicit TForm1(std::optional<std::uint32_t> seed = std::nullopt, QWidget* parent = nullptr);
    ~TForm1() override;

    // A control of the window by its name in the layout, for tests that press, type and
    // look as a user would; Form1 is the window itself.
    QWidget* ControlOf(FormControl control) const { return Widget(control); }

    // RadioGroup1 .. RadioGroup7, in the order of model::ClassicSettingRows().
    const std::array<TRadioGroup*, model::RadioGroupCount>& RadioGroups() const { return Groups; }
    TRadioGroup* RadioGroupOf(model::SettingId id) const;

    FormPresenter& Presenter() { return *Form; }
    model::Model& Model() { return Form->Model(); }
    const model::Model& Model() const { return Form->Model(); }

    // The clock the pace of a run is measured by: PaceClock::now unless another is set.
    void SetPaceClock(LiveRun::Clock clock) { Form->SetPaceClock(std::move(clock)); }
    // From Start until the run has ended (or was abandoned).
    bool Running() const { return Form->Running(); }
    // The run played last: set once it has ended.
    const std::optional<run::RunOutcome>& LastOutcome() const { return Form->LastOutcome(); }
    // The seed the last set-up drew its population from (window's set-up or a run's).
    std::uint32_t LastSetUpSeed() const { return Form->LastSetUpSeed(); }
    // The record of the last run (empty before the first).
    const run::RunHistory& History() const { return Form->History(); }
    bool Replaying() const { return Form->Replaying(); }
    // The file dialog of the saves.
    void SetFileAsker(FileAsker asker) { Ask = std::move(asker); }
    // Takes the settings for the next runs and selects the item of every radio group
    // that shows its value; a group whose value is none of its items has none selected.
    void SelectChoices(const model::Settings& settings) { Form->SelectChoices(settings); }

    // The form's methods. Sender is the object whose event led here; it is only passed on.
    // The map box's paint handler: map box sized, then the first time set-up, map
    // background, all cells and the empty chart frame; later what the window showed,
    // drawn again (FormPresenter::PaintB1).
    virtual void PaintB1(QObject* sender);
    // Start: sets up a fresh population and starts the run's timer; returns at once.
    void BitBtn1Click(QObject* sender);
    // The saves; each asks for its file. True when a file was written.
    bool SavePicture();
    bool SaveMovie();
    bool SaveChart();
    // The options for tests (--grab, --play-to, --keep-open), carried out from now on.
    void UseTestHooks(const TestHookOptions& options);
    // Once the window is shown: what the test hooks do then.
    void WindowShown();
    // 0, or 2 once a test hook's file could not be written.
    int TestHookExitCode() const { return Hooks ? Hooks->ExitCode() : 0; }

    // FormView
    void SetText(FormControl control, const std::string& text) override;
    std::string TextOf(FormControl control) const override;
    void SetHint(FormControl control, const std::string& hint) override;
    void SetEnabled(FormControl control, bool enabled) override;
    void SetFocus(FormControl control) override;
    void SetBounds(FormControl control, const FormRect& bounds) override;
    int FitWidth(FormControl control, const std::string& text) const override;
    void SetChecked(FormControl group, int itemIndex) override;
    void SetSlider(FormControl bar, int maximum, int position) override;
    void AppendMemoLine(const std::string& line) override;
    void AppendMemoLines(const std::vector<std::string>& lines) override;
    platform::Canvas& CanvasOf(FormBox box) override;
    void MarkChanged(FormBox box, const FormRect& area) override;
    void ShowChanges(FormBox box) override;
    int OuterWidth() const override;
    int OuterHeight() const override;
    void StartTimer(Millis wait) override;
    void StopTimer() override;
    std::string AskSavePath(const std::string& caption, const std::string& suggested,
                            const std::string& filter) override;
    platform::raster::Pixels PixelsOf(FormBox box) override;
    platform::TextRenderer TextGlyphs() const override;
    bool DrawWholeRunChart(const view::RecordedRun& run, const PixelsUse& use) override;
    bool GrabWindow(const PixelsUse& use) override;
    void ShowWarning(const std::string& caption, const std::string& message) override;
    void CloseWindow() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Esc during a run, whatever control of the window has the focus: the application
    // hands every key event of the window's controls to the form first, so that no
    // control takes Esc for itself.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate(QObject* sender);
    void BuildControls();
    void BuildLookBackStrip();
    void SetTabOrder();
    QWidget* Widget(FormControl control) const;
    TPaintBox* Box(FormBox box) const { return static_cast<TPaintBox*>(Widget(BoxControl(box))); }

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

    std::array<TRadioGroup*, model::RadioGroupCount> Groups{};
    std::array<QWidget*, FormControlCount> Widgets{};
    std::unique_ptr<FormPresenter> Form;
    std::unique_ptr<TestHooks> Hooks;
    QTimer RunTimer;
    FileAsker Ask = DialogFileAsker();
    // While the presenter sets a control: the control's signals are not the user's.
    bool Telling = false;
};

// The one main window; null before it is created and after it is destroyed.
extern TForm1* Form1;

}  // namespace ui
