// The window as built: every control of the form with its kind, parent, place, caption,
// items, selection, font and colours; the controls added beside them; tab order; the
// images. Expected values are written out here, not read from the tables the window is
// built from, so a wrong entry in either shows.
#include "tests/ui/form_fixture.h"

#include "platform/qt/fonts.h"
#include "ui/form_fonts.h"

#include <QFontInfo>
#include <QIcon>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using ui::TForm1;

// Compares one window, built but mostly not shown, with rows of expected values. The parameterised
// suites derive from the fixture here: a row names a control, the test fetches that control from
// the window and checks one aspect of it, and the table below the test supplies the rows. Tests
// that need focus, active palettes or final text measures show the window first through
// ShowActive. Colours and bevels are judged from pixels of grabbed images, overlaps from
// rectangles brought into one coordinate system. A few tests at the end and in between build their
// own widget or form, or none, because they look at a paint box, a seed from the clock or the
// glyph loader alone.
class FormTest : public testing::Test {
protected:
    // gtest makes a new fixture object for each test, so a click or a new palette in one test does
    // not reach the next. The fixed seed makes the opening population, the seed label and the
    // tooltip repeatable.
    TForm1 Form{uitest::FixedSeed};
};

// One expected control. The rows are made before a test has a window, so a row cannot hold a
// widget pointer; it holds a function that gets the widget from the window the test built.
struct ControlRow {
    // Serves twice: as the object name the control must carry and as the suffix of the test's
    // name, so it must be unique in its table and made of characters gtest accepts there.
    const char* Name;
    QWidget* (*Member)(TForm1&);
    // Compared with the meta-object's class name, which includes the namespace: a control of the
    // form's own kinds is "ui::TPaintBox", a plain Qt one "QLabel".
    const char* Kind;  // class name
    const char* Parent;
    // Relative to the parent, not to the window. RadioGroup2's (16, 76) inside Panel1 at (192,
    // 468) is (208, 544) in the window.
    QRect Geometry;
    const char* Caption;
};

// Tries one widget kind after another and returns the text a user reads on it. Paint boxes and the
// panel match none of the kinds and give a null string, which Qt compares as equal to the ""
// written in their rows.
QString CaptionOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    return QString();
}

// gtest finds this by the argument's type and uses it when it prints the parameter; without it a
// failure would show the row as raw bytes.
void PrintTo(const ControlRow& row, std::ostream* os) { *os << row.Name; }

// From here on a bare Controls means this suite, so the fixture header's helper of the same name
// has to be called as uitest::Controls.
class Controls : public FormTest, public testing::WithParamInterface<ControlRow> {};

TEST_P(Controls, NameKindParentGeometryCaption)
{
    const ControlRow& row = GetParam();
    QWidget* control = row.Member(Form);
    // Stops the test here, since the lines below dereference the pointer. The parent is checked
    // the same way before its name is read.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->objectName(), QString::fromLatin1(row.Name));
    // The search goes down through nested children, so RadioGroup2 is found inside Panel1 as well.
    // Getting the same pointer shows that looking up by name and looking up by the form's control
    // index agree; a second widget with the same name ahead of it would fail here.
    EXPECT_EQ(Form.findChild<QWidget*>(QString::fromLatin1(row.Name)), control);
    EXPECT_STREQ(control->metaObject()->className(), row.Kind);
    ASSERT_NE(control->parentWidget(), nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(row.Parent));
    EXPECT_EQ(control->geometry(), row.Geometry);
    EXPECT_EQ(CaptionOf(control), QString::fromUtf8(row.Caption));
}

// A lambda without captures converts to the plain function pointer a row stores. The return type
// is spelled out because the members have different widget types and the pointer's signature must
// match exactly. The helper struct is a temporary, but the widget it points to belongs to the form
// and outlives it.
#define MEMBER(name) [](TForm1& f) -> QWidget* { return uitest::Controls(f).name; }

// The lambda at the end turns the row's name into the test's name, so one control can be run alone
// with a filter, as in Form/Controls.NameKindParentGeometryCaption/MapBox.
INSTANTIATE_TEST_SUITE_P(
    Form, Controls,
    testing::Values(
        ControlRow{"Label3", MEMBER(Label3), "QLabel", "Form1", QRect(458, 82, 66, 16), "Iteration"},
        ControlRow{"MapBox", MEMBER(MapBox), "ui::TPaintBox", "Form1", QRect(30, 60, 400, 400), ""},
        ControlRow{"ProcessBox", MEMBER(ProcessBox), "ui::TPaintBox", "Form1", QRect(438, 108, 251, 352), ""},
        ControlRow{"Label2", MEMBER(Label2), "QLabel", "Form1", QRect(458, 52, 48, 16), "Round"},
        ControlRow{"Panel1", MEMBER(Panel1), "ui::TPanel", "Form1", QRect(192, 468, 497, 182), ""},
        ControlRow{"RadioGroup2", MEMBER(RadioGroup2), "ui::TRadioGroup", "Panel1", QRect(16, 76, 101, 76),
                   "DimSize 1"},
        ControlRow{"BitBtn1", MEMBER(BitBtn1), "ui::TBitBtn", "Form1", QRect(584, 552, 72, 24), "Start"},
        ControlRow{"BitBtn2", MEMBER(BitBtn2), "ui::TBitBtn", "Form1", QRect(584, 596, 72, 24), "End"},
        ControlRow{"Edit1", MEMBER(Edit1), "QLineEdit", "Form1", QRect(542, 46, 40, 21), ""},
        ControlRow{"Edit2", MEMBER(Edit2), "QLineEdit", "Form1", QRect(542, 78, 40, 21), ""},
        ControlRow{"Memo1", MEMBER(Memo1), "QPlainTextEdit", "Form1", QRect(24, 472, 160, 152), ""},
        ControlRow{"RadioGroup1", MEMBER(RadioGroup1), "ui::TRadioGroup", "Form1", QRect(212, 480, 101, 60),
                   "Rounds"},
        ControlRow{"StaticText1", MEMBER(StaticText1), "QLabel", "Form1", QRect(30, 9, 375, 34),
                   "Distance Model of Tavrel"},
        ControlRow{"StaticText2", MEMBER(StaticText2), "QLabel", "Form1", QRect(429, 11, 191, 27),
                   "Demo Ver.1  2020.6.9"},
        ControlRow{"RadioGroup3", MEMBER(RadioGroup3), "ui::TRadioGroup", "Form1", QRect(321, 480, 112, 56),
                   "DimSize"},
        ControlRow{"RadioGroup4", MEMBER(RadioGroup4), "ui::TRadioGroup", "Form1", QRect(321, 544, 112, 80),
                   "DimSize 2a"},
        ControlRow{"RadioGroup5", MEMBER(RadioGroup5), "ui::TRadioGroup", "Form1", QRect(441, 480, 128, 56),
                   "Distance Par"},
        ControlRow{"RadioGroup6", MEMBER(RadioGroup6), "ui::TRadioGroup", "Form1", QRect(441, 540, 127, 80),
                   "impact(dist)"},
        ControlRow{"RadioGroup7", MEMBER(RadioGroup7), "ui::TRadioGroup", "Form1", QRect(584, 480, 88, 64),
                   "Threshold"}),
    [](const testing::TestParamInfo<ControlRow>& info) { return std::string(info.param.Name); });

// One expected radio group: its items in index order, the number of columns, the index selected at
// opening and the setting the group stands for.
struct GroupRow {
    const char* Name;
    std::vector<const char*> Items;
    int Columns;
    int Selected;
    // The items of the left column from top to bottom. Its length is also taken as the number of
    // rows per column and used as a divisor, so it must not be empty. Five items in two columns
    // put three here: "nb", " 0" and " 1".
    std::vector<const char*> FirstColumn;
    model::SettingId Choice;
};

void PrintTo(const GroupRow& row, std::ostream* os) { *os << row.Name; }

class RadioGroups : public FormTest, public testing::WithParamInterface<GroupRow> {
protected:
    // Looks the group up by the row's name in the window of this test. The result is null when no
    // group has that name, so callers assert on it first.
    ui::TRadioGroup* Group() { return Form.findChild<ui::TRadioGroup*>(QString::fromLatin1(GetParam().Name)); }
};

TEST_P(RadioGroups, ItemsInOrderAndOpeningSelection)
{
    const GroupRow& row = GetParam();
    ui::TRadioGroup* group = Group();
    ASSERT_NE(group, nullptr);
    // Must hold before the loop below, which indexes the buttons by the row's item count and would
    // run past the end of a shorter list.
    ASSERT_EQ(group->Buttons().size(), static_cast<qsizetype>(row.Items.size()));
    for (std::size_t i = 0; i < row.Items.size(); ++i)
        EXPECT_EQ(group->Buttons()[static_cast<qsizetype>(i)]->text(), QString::fromUtf8(row.Items[i])) << i;
    // Column count and selection are read from the group itself; whether the items really stand in
    // that many columns is measured in the next test.
    EXPECT_EQ(group->Columns(), row.Columns);
    EXPECT_EQ(group->ItemIndex(), row.Selected);
    // The model holds the value the selected item stands for, as the runner writes it.
    EXPECT_EQ(model::SettingText(Form.Model().Choice, row.Choice),
              model::RowOf(row.Choice).Values[static_cast<std::size_t>(row.Selected)]);
    // The reverse lookup, from setting to group. Other tests reach a group by its setting and
    // would click the wrong one if two groups were swapped.
    EXPECT_EQ(Form.RadioGroupOf(row.Choice), group);
}

// The first column takes the larger share; columns start 8 pixels in and are equally
// wide; an item's row is the same across columns and rows go down in item order.
TEST_P(RadioGroups, ColumnsFilledTopToBottom)
{
    const GroupRow& row = GetParam();
    ui::TRadioGroup* group = Group();
    ASSERT_NE(group, nullptr);
    const auto& buttons = group->Buttons();
    // Ten pixels of the width are left out and the division drops the remainder: RadioGroup1 is
    // 101 wide, so (101 - 10) / 2 is 45 and its second column starts at 8 + 45 = 53.
    const int columnWidth = (group->width() - 10) / row.Columns;
    std::vector<QString> firstColumn;
    // Sorts the buttons by their left edge: those at 8 belong to the first column, and the rest
    // must stand exactly one column further right. The check therefore covers groups of one or two
    // columns; a third column would fail it. In a one-column group the second branch is not
    // expected to run.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        if (buttons[i]->x() == 8)
            firstColumn.push_back(buttons[i]->text());
        else
            EXPECT_EQ(buttons[i]->x(), 8 + columnWidth) << buttons[i]->text().toStdString();
    std::vector<QString> expected;
    for (const char* item : row.FirstColumn)
        expected.push_back(QString::fromUtf8(item));
    EXPECT_EQ(firstColumn, expected);
    // Taken from the row, not from the widget, so the loop below tests the widget against the
    // expected number of rows.
    const qsizetype perColumn = static_cast<qsizetype>(row.FirstColumn.size());
    // Item i must be level with item i % perColumn. In RadioGroup5, with three rows, item 3 (" 2")
    // stands level with item 0 ("nb") and item 4 (" 4") with item 1 (" 0").
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->y(), buttons[i % perColumn]->y()) << i;
        // The top item of a column is left out: the item before it is the bottom one of the
        // previous column and lies lower on the screen, so the comparison would fail.
        if (i % perColumn > 0) {
            EXPECT_GT(buttons[i]->y(), buttons[i - 1]->y()) << i;
        }
        // Both rectangles are in the group's own coordinates, so no mapping is needed.
        EXPECT_TRUE(group->rect().contains(buttons[i]->geometry())) << i;
    }
}

TEST_P(RadioGroups, CreamWithNavyText)
{
    ui::TRadioGroup* group = Group();
    ASSERT_NE(group, nullptr);
    // Without this flag Qt would let the parent show through, and the cream background in the
    // palette would not be painted.
    EXPECT_TRUE(group->autoFillBackground());
    EXPECT_EQ(group->palette().color(group->backgroundRole()), QColor(0xFF, 0xFB, 0xF0));
    // Asks for the Active colours by name, so the result does not depend on whether the window
    // happens to be active.
    EXPECT_EQ(group->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0x80));
    // The buttons are widgets with palettes of their own, so the navy is checked on them too and
    // under the role they draw their text with.
    for (QRadioButton* button : group->Buttons())
        EXPECT_EQ(button->palette().color(QPalette::Active, button->foregroundRole()), QColor(0, 0, 0x80));
}

TEST_P(RadioGroups, ModelFollowsTheSelection)
{
    const GroupRow& row = GetParam();
    ui::TRadioGroup* group = Group();
    ASSERT_NE(group, nullptr);
    // Goes from the last item to the first, so every item is clicked once. The first click can hit
    // the item that is already selected, as index 3 of RadioGroup1 at opening; it must leave the
    // selection and the model's value as they are.
    for (int i = static_cast<int>(row.Items.size()) - 1; i >= 0; --i) {
        group->Buttons()[i]->click();
        EXPECT_EQ(group->ItemIndex(), i);
        EXPECT_EQ(model::SettingText(Form.Model().Choice, row.Choice),
                  model::RowOf(row.Choice).Values[static_cast<std::size_t>(i)]);
    }
}

// The texts are compared exactly, with the leading blank of items such as " 1". The Selected
// column describes the opening settings: a change of those, such as 500 rounds at index 3, has to
// be made here as well.
INSTANTIATE_TEST_SUITE_P(
    Form, RadioGroups,
    testing::Values(
        GroupRow{"RadioGroup1", {"50", "100", "150", "500"}, 2, 3, {"50", "100"}, model::SettingId::Rounds},
        GroupRow{"RadioGroup2", {"Uniform", "Bimodal", "Skewed", "Group 1,2"}, 1, 0,
                 {"Uniform", "Bimodal", "Skewed", "Group 1,2"}, model::SettingId::Dist1},
        GroupRow{"RadioGroup3", {" 1", " 2"}, 2, 0, {" 1"}, model::SettingId::DimSize},
        GroupRow{"RadioGroup4", {"Minority 0.4", "Low Corr", "High Corr", "Skewed Corr"}, 1, 1,
                 {"Minority 0.4", "Low Corr", "High Corr", "Skewed Corr"}, model::SettingId::Dist2},
        GroupRow{"RadioGroup5", {"nb", " 0", " 1", " 2", " 4"}, 2, 4, {"nb", " 0", " 1"},
                 model::SettingId::DistancePar},
        GroupRow{"RadioGroup6", {"d^2", "d", "d^1/2", "d^1/4", "R U"}, 2, 1, {"d^2", "d", "d^1/2"},
                 model::SettingId::Impact},
        GroupRow{"RadioGroup7", {"0.1", "0.3", "0.5", "1.0", "1.5", "2.5"}, 2, 2, {"0.1", "0.3", "0.5"},
                 model::SettingId::Threshold}),
    [](const testing::TestParamInfo<GroupRow>& info) { return std::string(info.param.Name); });

// The expected font of one widget: the family it is really drawn in, and the size and weight set
// on it.
struct FontRow {
    const char* Name;
    const char* Substitute;  // the family Qt resolves the form's font to
    int PixelSize;
    bool Bold;
};

void PrintTo(const FontRow& row, std::ostream* os) { *os << row.Name; }

class Fonts : public FormTest, public testing::WithParamInterface<FontRow> {};

TEST_P(Fonts, FormFontThroughItsSubstitute)
{
    const FontRow& row = GetParam();
    // findChild searches below the window and cannot return the window itself, so the row for
    // Form1 needs its own case.
    QWidget* control = std::string(row.Name) == "Form1" ? &Form : Form.findChild<QWidget*>(row.Name);
    ASSERT_NE(control, nullptr);
    // QFontInfo tells which family Qt matched, while the control's font still tells the one asked
    // for. The test therefore depends on the substitute families being installed where it runs.
    const QFontInfo info(control->font());
    EXPECT_EQ(info.family(), QString::fromLatin1(row.Substitute));
    EXPECT_EQ(control->font().pixelSize(), row.PixelSize);
    EXPECT_EQ(control->font().bold(), row.Bold);
}

INSTANTIATE_TEST_SUITE_P(Form, Fonts,
                         testing::Values(FontRow{"Form1", "IPAPGothic", 16, true},
                                         FontRow{"Label2", "DejaVu Serif", 13, true},
                                         FontRow{"Label3", "DejaVu Serif", 13, true},
                                         FontRow{"RadioGroup1", "IPAGothic", 13, true},
                                         FontRow{"RadioGroup2", "IPAGothic", 13, true},
                                         // Three rows of "Distance Par" in 56 pixels hold
                                         // IPAPGothic's lines only at 11 pixels.
                                         FontRow{"RadioGroup5", "IPAPGothic", 11, true},
                                         FontRow{"RadioGroup7", "IPAPGothic", 11, true},
                                         FontRow{"BitBtn2", "IPAGothic", 13, true},
                                         FontRow{"Memo1", "IPAPGothic", 13, false},
                                         FontRow{"Edit1", "IPAPGothic", 13, false},
                                         FontRow{"StaticText1", "DejaVu Sans", 21, true},
                                         // Heavy DejaVu Sans is wider than Arial Black.
                                         FontRow{"StaticText2", "DejaVu Sans", 15, true}),
                         [](const testing::TestParamInfo<FontRow>& info) { return std::string(info.param.Name); });

TEST_F(FormTest, WindowCaptionClientAreaAndFirstInstance)
{
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Tavrel 2020"));
    EXPECT_EQ(Form.size(), QSize(1152, 695))
        << "the form's 764 x 659, the strip below them and the workbench column beside both";
    // A limit for the window with its frame. The client area of 1152 x 695 leaves 128 pixels of
    // width and 105 of height below it.
    EXPECT_LE(Form.frameGeometry().width(), 1280);
    EXPECT_LE(Form.frameGeometry().height(), 800);
    EXPECT_TRUE(Form.isWindow());
    // Other tests in the same program may have built and destroyed windows before this one, so the
    // pointer must name the window that exists now.
    EXPECT_EQ(ui::Form1, &Form);
    EXPECT_FALSE(Form.isVisible());
}

// The radio groups cannot show the world: a world other than 50 x 50 is in the title,
// and the groups keep their items.
TEST_F(FormTest, TitleNamesAWorldOtherThanTheDefault)
{
    // Starts from the opening settings and changes the world alone, so the groups have no reason
    // to move.
    model::Settings settings = model::OpeningSettings();
    settings.Size = model::PackedSize(120, 80);
    settings.Radius = 5;
    Form.SelectChoices(settings);
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Tavrel 2020 - 120x80"));
    // The title alone would not show that the choice reached the model: the size has to arrive
    // unpacked as 120 by 80, together with the radius.
    EXPECT_EQ(Form.Model().Torus(), (model::World{120, 80, 5, 0}));
    EXPECT_EQ(Form.RadioGroupOf(model::SettingId::Rounds)->ItemIndex(), 3);
    // The way back is checked on the same window: the suffix has to go away again, and the
    // population has to return to 50 * 50 = 2500 agents.
    settings.Radius = 15;
    settings.Size = model::PackedSize(50, 50);
    Form.SelectChoices(settings);
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Tavrel 2020"));
    EXPECT_EQ(Form.Model().Agents(), 2500);
}

TEST_F(FormTest, PanelHoldsOnlyTheDistributionGroupAndGroupsLieAboveIt)
{
    // Direct children only, because a full search would also count the radio buttons inside the
    // group.
    const QList<QWidget*> panelChildren = uitest::Controls(Form).Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panelChildren.size(), 1);
    EXPECT_EQ(panelChildren[0], uitest::Controls(Form).RadioGroup2);
    // Qt keeps sibling widgets in stacking order in this list, the later ones on top. The other
    // groups are siblings of the panel that overlap it, so a group placed earlier would be covered
    // by the panel and out of reach of the mouse.
    const QObjectList& stack = Form.children();
    const qsizetype panelAt = stack.indexOf(uitest::Controls(Form).Panel1);
    for (ui::TRadioGroup* group : Form.RadioGroups())
        if (group != uitest::Controls(Form).RadioGroup2) {
            // RadioGroup2 is skipped above because it is a child of the panel: it is not in this
            // list, and its index would be -1.
            EXPECT_GT(stack.indexOf(group), panelAt) << group->objectName().toStdString();
        }
}

TEST_F(FormTest, PaintBoxPicturesHaveTheBoxSizeBeforeTheWindowIsShown)
{
    // The sizes below mean something only while the window is hidden; once shown, a resize event
    // could have supplied them. Drawing done before the first show needs the pictures to be there.
    ASSERT_FALSE(Form.isVisible());
    EXPECT_EQ(uitest::Controls(Form).MapBox->Picture().size(), QSize(400, 400));
    EXPECT_EQ(uitest::Controls(Form).ProcessBox->Picture().size(), QSize(251, 352));
}

TEST(PaintBox, PictureKeepsItsDrawingAndShowsItOnRepaint)
{
    QWidget window;
    window.resize(100, 100);
    ui::TPaintBox box(&window, platform::clBlack);
    box.setGeometry(10, 10, 40, 30);
    box.Canvas().SetPenColor(platform::clRed);
    // The right and bottom edges are exclusive, so this rectangle covers the single pixel (5, 6).
    // Its neighbour (6, 6) must stay black, which is checked in the grabbed image.
    box.Canvas().Rectangle(5, 6, 6, 7);
    // Ten columns wider after the drawing was made: the picture has to grow with the box, keep the
    // red pixel and fill the new columns 40 to 49 with the box's black, sampled at x = 45.
    box.resize(50, 30);
    EXPECT_EQ(box.Picture().size(), QSize(50, 30));
    EXPECT_EQ(box.Picture().pixelColor(5, 6), QColor(Qt::red));
    EXPECT_EQ(box.Picture().pixelColor(45, 6), QColor(Qt::black));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Grabbing makes the box paint itself, so this tests that the stored picture reaches the
    // widget, not just that it is kept.
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 6), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(6, 6), QColor(Qt::black));
}

TEST_F(FormTest, MemoHasBothScrollBarsAndWrapsAtItsWidth)
{
    EXPECT_EQ(uitest::Controls(Form).Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(uitest::Controls(Form).Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(uitest::Controls(Form).Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The memo takes typing as well as the run's log lines; setting it read-only would change what
    // Enter does in it.
    EXPECT_FALSE(uitest::Controls(Form).Memo1->isReadOnly());
}

// The panel and the static texts paint system colours that are looked up in the palette
// when they are drawn, so a new palette shows at the next paint.
TEST_F(FormTest, SystemColoursComeFromThePaletteAtDrawingTime)
{
    // The colours are odd ones and differ from each other, so a matching pixel tells which palette
    // role was used. They are set on the finished window: a colour copied while the window was
    // built would still show its old value.
    QPalette palette = Form.palette();
    palette.setColor(QPalette::ToolTipBase, QColor(1, 2, 3));
    palette.setColor(QPalette::HighlightedText, QColor(7, 8, 9));
    palette.setColor(QPalette::Midlight, QColor(4, 5, 6));
    palette.setColor(QPalette::Light, QColor(250, 250, 250));
    palette.setColor(QPalette::Dark, QColor(60, 60, 60));
    // The window hands the new roles on to its children; a child keeps the roles it has set
    // itself, which is why the title's navy text is expected unchanged below.
    Form.setPalette(palette);
    const QImage title = uitest::Controls(Form).StaticText1->grab().toImage();
    // The bottom right corner shows the background, clear of the letters.
    EXPECT_EQ(title.pixelColor(title.width() - 1, title.height() - 1), QColor(1, 2, 3));
    const QImage version = uitest::Controls(Form).StaticText2->grab().toImage();
    EXPECT_EQ(version.pixelColor(version.width() - 1, version.height() - 1), QColor(7, 8, 9));
    EXPECT_EQ(uitest::Controls(Form).StaticText1->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0x80));

    // Panel1: raised outer and raised inner bevel, light on the top and left edges,
    // shadow on the bottom and right, then the scroll bar colour.
    const QImage panel = uitest::Controls(Form).Panel1->grab().toImage();
    // The last column and row of the image. The grab contains the panel and its own child but not
    // the sibling groups that lie over it in the window, so they cannot hide the edges.
    const int right = panel.width() - 1;
    const int bottom = panel.height() - 1;
    // Inset 0 is the outer bevel, inset 1 the inner one. The samples lie five pixels along the
    // edge, away from the corners where light and shadow meet: for inset 1 the top sample is (6,
    // 1).
    for (int inset : {0, 1}) {
        EXPECT_EQ(panel.pixelColor(inset + 5, inset), QColor(250, 250, 250)) << inset;
        EXPECT_EQ(panel.pixelColor(inset, inset + 5), QColor(250, 250, 250)) << inset;
        EXPECT_EQ(panel.pixelColor(right - inset, inset + 5), QColor(60, 60, 60)) << inset;
        EXPECT_EQ(panel.pixelColor(inset + 5, bottom - inset), QColor(60, 60, 60)) << inset;
    }
    // Past both bevels and well above and left of RadioGroup2, which starts at (16, 76), so this
    // is the panel's own face.
    EXPECT_EQ(panel.pixelColor(4, 4), QColor(4, 5, 6));
}

TEST_F(FormTest, EndIsTheDefaultButton)
{
    EXPECT_TRUE(uitest::Controls(Form).BitBtn2->isDefault());
    EXPECT_FALSE(uitest::Controls(Form).BitBtn1->isDefault());
}

// The pace control, Stop and the seed sit in free space, the round control, Replay and
// the saves in the strip below the form, the workbench right of both: inside the client
// area and clear of every control of the form and of each other.
TEST_F(FormTest, AddedControlsOverlapNoFormControl)
{
    // A control added to the window belongs in this list or the one by name below; one that is
    // left out is not checked for overlaps.
    std::vector<QWidget*> added{uitest::Controls(Form).PaceLabel1,      uitest::Controls(Form).PaceBar1,      uitest::Controls(Form).StopBtn1,
                                uitest::Controls(Form).SeedLabel1,      uitest::Controls(Form).RoundBar1,     uitest::Controls(Form).RoundLabel1,
                                uitest::Controls(Form).ReplayBtn1,      uitest::Controls(Form).SavePictureBtn1, uitest::Controls(Form).SaveMovieBtn1,
                                uitest::Controls(Form).SaveChartBtn1};
    for (const char* name : {"SizeLabel1", "SizeEdit1", "RadiusLabel1", "RadiusEdit1", "NoiseLabel1", "NoiseEdit1",
                             "SeedEditLabel1", "SeedEdit1", "FixedShareLabel1", "FixedShareEdit1", "FixedStrategyLabel1",
                             "FixedStrategyEdit1", "SettingsNote1", "MonitorBox", "EndLabel1", "DecisionBox"}) {
        // Stored first and asserted right after, so a missing name stops the test before the loops
        // below dereference it.
        added.push_back(Form.findChild<QWidget*>(QString::fromLatin1(name)));
        ASSERT_NE(added.back(), nullptr) << name;
    }
    // These twelve and the seven radio groups appended below are the nineteen controls of the
    // table at the top.
    std::vector<QWidget*> formControls{uitest::Controls(Form).MapBox,      uitest::Controls(Form).ProcessBox,  uitest::Controls(Form).BitBtn1, uitest::Controls(Form).BitBtn2,
                                       uitest::Controls(Form).Panel1,      uitest::Controls(Form).Edit1,       uitest::Controls(Form).Edit2,   uitest::Controls(Form).Memo1,
                                       uitest::Controls(Form).Label2,      uitest::Controls(Form).Label3,      uitest::Controls(Form).StaticText1, uitest::Controls(Form).StaticText2};
    for (ui::TRadioGroup* group : Form.RadioGroups())
        formControls.push_back(group);
    // Brings a widget's rectangle into window coordinates. RadioGroup2 needs it, as its own
    // geometry is relative to Panel1.
    const auto inWindow = [this](QWidget* w) { return QRect(w->mapTo(&Form, QPoint(0, 0)), w->size()); };
    for (QWidget* extra : added) {
        // The comparisons below use the geometry of the added controls as window coordinates,
        // which is right just for direct children of the window.
        ASSERT_EQ(extra->parentWidget(), &Form);
        EXPECT_TRUE(Form.rect().contains(extra->geometry())) << extra->objectName().toStdString();
        for (QWidget* control : formControls)
            EXPECT_FALSE(inWindow(extra).intersects(inWindow(control)))
                << extra->objectName().toStdString() << " overlaps " << control->objectName().toStdString();
        // The list is compared with itself, so a control meets itself once and has to be let
        // through.
        for (QWidget* other : added)
            EXPECT_TRUE(other == extra || !extra->geometry().intersects(other->geometry()))
                << extra->objectName().toStdString() << " overlaps " << other->objectName().toStdString();
    }
    // The room the counters grow into for large worlds and round limits.
    for (QWidget* extra : added)
        for (QWidget* counter : {uitest::Controls(Form).Edit1, uitest::Controls(Form).Edit2})
            EXPECT_FALSE(extra->geometry().intersects(QRect(counter->pos(), QSize(ui::CounterRoom, counter->height()))))
                << extra->objectName().toStdString() << " lies where " << counter->objectName().toStdString()
                << " may grow";
    // The form's own area is 659 pixels high, so the strip begins at y = 659.
    for (QWidget* strip : std::vector<QWidget*>{uitest::Controls(Form).RoundBar1, uitest::Controls(Form).ReplayBtn1, uitest::Controls(Form).SaveChartBtn1})
        EXPECT_GE(strip->y(), 659) << strip->objectName().toStdString();
}

// The counters show the largest round and position in play whole: a line edit whose
// text does not fit scrolls it, so the text drawn with the cursor at its start and at
// its end differs. The form's 40 pixels stay where they are enough.
struct CounterRow {
    const char* Name;
    // The world's size and the round limit. Width * Height is the largest position the second
    // counter has to show, Rounds the largest number in the first.
    int Width, Height, Rounds;
    int Edit1Width, Edit2Width;  // 0: wider than the form made it
};

void PrintTo(const CounterRow& row, std::ostream* os) { *os << row.Name; }

class Counters : public FormTest, public testing::WithParamInterface<CounterRow> {};

// Compares two pictures of the edit, so nothing but scrolling may differ between them. The edit
// must not have the focus, or the text cursor drawn at one end and then at the other would count
// as a difference. The text stays in the edit afterwards.
bool ShowsWhole(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    // The argument false moves the cursor without selecting; a selection would be painted and
    // spoil the comparison.
    edit->home(false);
    const QImage atStart = edit->grab().toImage();
    edit->end(false);
    return edit->grab().toImage() == atStart;
}

TEST_P(Counters, ShowTheLargestValueInPlayWhole)
{
    const CounterRow& row = GetParam();
    uitest::ShowActive(Form);
    model::Settings settings = model::OpeningSettings();
    settings.Size = model::PackedSize(row.Width, row.Height);
    settings.Radius = 1;
    settings.Rounds = row.Rounds;
    // Has to come before the measuring: the counters get their widths from the size and round
    // limit chosen here.
    Form.SelectChoices(settings);
    EXPECT_TRUE(ShowsWhole(uitest::Controls(Form).Edit1, QString::number(row.Rounds))) << uitest::Controls(Form).Edit1->width();
    // The position counts agents across the whole world: 1000 x 1000 ends at 1000000, seven
    // digits.
    EXPECT_TRUE(ShowsWhole(uitest::Controls(Form).Edit2, QString::number(row.Width * row.Height))) << uitest::Controls(Form).Edit2->width();
    // Growing may change the width alone. Both edits must keep their left edge at 542, their own y
    // and their height, and must end before the pace label.
    for (auto [edit, width] : {std::pair{uitest::Controls(Form).Edit1, row.Edit1Width}, std::pair{uitest::Controls(Form).Edit2, row.Edit2Width}}) {
        EXPECT_EQ(edit->pos(), (QPoint(542, edit == uitest::Controls(Form).Edit1 ? 46 : 78)));
        EXPECT_EQ(edit->height(), 21);
        // A row with 0 asks just for more than the form's 40 pixels, because the exact width
        // depends on the font's digits.
        if (width != 0) {
            EXPECT_EQ(edit->width(), width) << edit->objectName().toStdString();
        } else {
            EXPECT_GT(edit->width(), 40) << edit->objectName().toStdString();
        }
        EXPECT_LE(edit->x() + edit->width(), uitest::Controls(Form).PaceLabel1->x()) << edit->objectName().toStdString();
    }
}

// The rows lie on both sides of the point where 40 pixels stop being enough: 2500 fits and 10000
// does not, while a limit of 500 rounds leaves the first counter as it was.
INSTANTIATE_TEST_SUITE_P(
    Form, Counters,
    testing::Values(CounterRow{"OpeningWorld", 50, 50, 500, 40, 40},
                    CounterRow{"FiveDigitsInAHundredSquare", 100, 100, 500, 40, 0},
                    CounterRow{"MillionAgentsAndLargestRoundLimit", 1000, 1000, 100000, 0, 0},
                    CounterRow{"SmallestWorld", 3, 3, 50, 40, 40}),
    [](const testing::TestParamInfo<CounterRow>& info) { return std::string(info.param.Name); });

// Every caption and item fits its box in the fonts the window draws with (the
// substitutes of the form's fonts): walked from the layout table, so a new control is
// checked too. A radio item is its circle and its text as the style draws them, the
// text centred on the item's row; no two items of a group overlap and each lies inside
// its group, below the caption; a caption is no wider than its control.
std::vector<std::string> FitProblems(TForm1& form)
{
    // One line of text per misfit, with the measured and the available size. An empty result means
    // that everything measured fits.
    std::vector<std::string> problems;
    const auto name = [](QWidget* w) { return w->objectName().toStdString(); };
    const auto text = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    };
    for (const ui::ControlPlace& place : ui::FormLayout()) {
        // The name is passed with its length, so it need not end in a zero. An entry of the table
        // without a widget of that name is skipped, not reported.
        auto* widget = form.findChild<QWidget*>(QString::fromUtf8(place.Name.data(), static_cast<int>(place.Name.size())));
        if (!widget)
            continue;
        const QFontMetrics metrics(widget->font());
        if (auto* group = qobject_cast<ui::TRadioGroup*>(widget)) {
            // The caption's text plus four pixels on either side.
            const int titleWidth = metrics.horizontalAdvance(group->title()) + 2 * 4;
            if (titleWidth > group->width())
                problems.push_back(name(group) + ": caption " + std::to_string(titleWidth) + " pixels wide in " +
                                   std::to_string(group->width()));
            std::vector<std::pair<QString, QRect>> parts;
            for (QRadioButton* button : group->Buttons()) {
                QStyleOptionButton option;
                // Copies the button's rectangle, state and font metrics into the option. Without
                // it the style would work out the circle and the text area for an empty rectangle.
                option.initFrom(button);
                option.text = button->text();
                const QRect circle = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
                const QRect contents = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
                const QFontMetrics itemMetrics(button->font());
                const QSize textSize(itemMetrics.horizontalAdvance(button->text()), itemMetrics.height());
                // Centres the text on the middle row of the contents. QRect rounds that middle
                // down, and the + 1 makes up for it: in contents of rows 0 to 15 the centre is 7,
                // so a line of 16 pixels starts at 7 - 8 + 1 = 0 and one of 13 pixels at 7 - 6 + 1
                // = 2.
                QRect shown(QPoint(contents.left(), contents.center().y() - textSize.height() / 2 + 1), textSize);
                if (textSize.width() > contents.width())
                    problems.push_back(name(button) + ": text " + std::to_string(textSize.width()) + " pixels wide in " +
                                       std::to_string(contents.width()));
                // Circle and text are stored as two neighbouring parts, moved from the button's
                // coordinates into the group's. The pairwise loop below relies on this order.
                parts.emplace_back(button->text() + QStringLiteral(" circle"), circle.translated(button->pos()));
                parts.emplace_back(button->text() + QStringLiteral(" text"), shown.translated(button->pos()));
            }
            // The room for items: one pixel in from the left, right and bottom edges, and starting
            // two pixels above the end of the caption's line. A group 56 high with a caption line
            // of 13 leaves rows 11 to 54.
            const QRect inside(1, metrics.height() - 2, group->width() - 2, group->height() - metrics.height() + 1);
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (!inside.contains(parts[i].second))
                    problems.push_back(name(group) + ": \"" + parts[i].first.toStdString() + "\" at " +
                                       text(parts[i].second) + " outside " + text(inside));
                // Starts at the circle of the next item: 2 for i = 0 and 1, 4 for i = 2 and 3. A
                // circle is thus not compared with its own text, and no pair is reported twice.
                for (std::size_t j = i + 2 - i % 2; j < parts.size(); ++j)
                    if (parts[i].second.intersects(parts[j].second))
                        problems.push_back(name(group) + ": \"" + parts[i].first.toStdString() + "\" " +
                                           text(parts[i].second) + " overlaps \"" + parts[j].first.toStdString() +
                                           "\" " + text(parts[j].second));
            }
            continue;
        }
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty())
                continue;
            // Width is counted without a margin here, while the height check below lets a line
            // stand out by two pixels: a label 16 high takes a line of 18 and reports one of 19.
            needed = metrics.horizontalAdvance(label->text());
            if (metrics.height() > label->height() + 2)
                problems.push_back(name(label) + ": text " + std::to_string(metrics.height()) + " pixels high in " +
                                   std::to_string(label->height()));
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // Text, four pixels on either side, and the icon with a gap of four. For a 72 pixel
            // button with an 18 pixel glyph that leaves 72 - 8 - 22 = 42 pixels for the text.
            needed = metrics.horizontalAdvance(button->text()) + 2 * 4 +
                     (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
        } else {
            continue;
        }
        if (needed > widget->width())
            problems.push_back(name(widget) + ": caption " + std::to_string(needed) + " pixels wide in " +
                               std::to_string(widget->width()));
    }
    return problems;
}

TEST_F(FormTest, CaptionsAndItemsFitTheirBoxes)
{
    uitest::ShowActive(Form);
    const std::vector<std::string> problems = FitProblems(Form);
    // Adds one failure per problem, so a single run lists them together instead of stopping at the
    // first.
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
}

// The layout's own fit rules (the monitors' columns among them) measured in the fonts Qt
// draws with: the window's substitutes, and the image canvas's for the boxes' texts.
TEST(QtLayout, FitsByQtsMeasureOfItsFonts)
{
    // Answers the layout rules' questions about line height and text width with Qt's font metrics,
    // so the same rules are judged by the fonts Qt resolves.
    class QtMeasure final : public ui::FontMeasure {
    public:
        int LineHeight(const ui::FormFont& font, int pixels) const override { return Metrics(font, pixels).height(); }
        int TextWidth(const ui::FormFont& font, int pixels, std::string_view text) const override
        {
            return Metrics(font, pixels).horizontalAdvance(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
        }

    private:
        static QFontMetrics Metrics(const ui::FormFont& font, int pixels)
        {
            QFont f = platform::qt::FontOf(platform::TFont{std::string(font.Family),
                                                           font.Bold ? platform::FontStyle::Bold : platform::FontStyle::Regular,
                                                           platform::clBlack, font.Points});
            // Comes after FontOf, because setting the pixel size replaces the size in points the
            // font was made with; the rules ask about a given number of pixels.
            f.setPixelSize(pixels);
            return QFontMetrics(f);
        }
    };
    // This test builds no window, so it installs the substitutes itself, and before anything is
    // measured: Qt would otherwise be free to pick another family for the form's fonts.
    platform::qt::InstallFontSubstitutes();
    for (const std::string& problem : ui::LayoutFitProblems(QtMeasure()))
        ADD_FAILURE() << problem;
}

// Before any run there is nothing to look back at: only the picture can be saved.
TEST_F(FormTest, LookingBackWaitsForARun)
{
    EXPECT_FALSE(uitest::Controls(Form).RoundBar1->isEnabled());
    EXPECT_EQ(uitest::Controls(Form).RoundLabel1->text(), QString());
    EXPECT_FALSE(uitest::Controls(Form).ReplayBtn1->isEnabled());
    EXPECT_FALSE(uitest::Controls(Form).SaveMovieBtn1->isEnabled());
    EXPECT_FALSE(uitest::Controls(Form).SaveChartBtn1->isEnabled());
    EXPECT_TRUE(uitest::Controls(Form).SavePictureBtn1->isEnabled());
}

TEST_F(FormTest, PaceStartsAtTheWatchingPaceAndStopOnlyDuringARun)
{
    EXPECT_EQ(uitest::Controls(Form).PaceBar1->value(), ui::WatchingPace);
    // The slider's value is an index into the pace steps, so its largest value is one less than
    // their number.
    EXPECT_EQ(uitest::Controls(Form).PaceBar1->maximum(), ui::PaceStepCount - 1);
    EXPECT_FALSE(uitest::Controls(Form).StopBtn1->isEnabled());
}

TEST_F(FormTest, SeedOfTheLastSetUpIsShown)
{
    // No run has been played yet: the seed comes from the population set up while the window was
    // built.
    EXPECT_EQ(Form.LastSetUpSeed(), uitest::FixedSeed);
    EXPECT_EQ(uitest::Controls(Form).SeedLabel1->text(), QStringLiteral("Seed 20201"));
    EXPECT_TRUE(uitest::Controls(Form).BitBtn1->toolTip().contains(QStringLiteral("--seed 20201")));
}

TEST(FormSeed, ClockSeededSetUpsShowTheirOwnSeed)
{
    TForm1 form;
    EXPECT_FALSE(form.Model().Random.GetFixedSeed().has_value());
    // The seed is different from one run of the test to the next, so the label is compared with
    // what the generator reports and not with a written number.
    EXPECT_EQ(uitest::Controls(form).SeedLabel1->text(), QStringLiteral("Seed %1").arg(form.Model().Random.LastReseed()));
    // Calls the handler directly. Whatever seed holds afterwards, the generator, the window's
    // record and the label must still agree on it.
    form.PaintB1(&form);
    EXPECT_EQ(form.LastSetUpSeed(), form.Model().Random.LastReseed());
    EXPECT_EQ(uitest::Controls(form).SeedLabel1->text(), QStringLiteral("Seed %1").arg(form.LastSetUpSeed()));
}

// Tab stops once per group, at its selected item, in the form's tab order; the disabled
// Stop button and the strip's controls that wait for a run are passed over.
TEST_F(FormTest, TabOrder)
{
    // Key presses and focusWidget need an active window; once shown, the window is expected to
    // have its focus on Start, the first entry below.
    uitest::ShowActive(Form);
    std::vector<QWidget*> expected{
        uitest::Controls(Form).BitBtn1,
        uitest::Controls(Form).BitBtn2,
        uitest::Controls(Form).RadioGroup2->Buttons()[0],  // "Uniform"
        uitest::Controls(Form).Edit1,
        uitest::Controls(Form).Edit2,
        uitest::Controls(Form).Memo1,
        uitest::Controls(Form).RadioGroup1->Buttons()[3],  // "500"
        uitest::Controls(Form).RadioGroup3->Buttons()[0],  // " 1"
        uitest::Controls(Form).RadioGroup4->Buttons()[1],  // "Low Corr"
        uitest::Controls(Form).RadioGroup5->Buttons()[4],  // " 4"
        uitest::Controls(Form).RadioGroup6->Buttons()[1],  // "d"
        uitest::Controls(Form).RadioGroup7->Buttons()[2],  // "0.5"
        uitest::Controls(Form).PaceBar1,
        uitest::Controls(Form).SavePictureBtn1,
        Form.findChild<QWidget*>(QStringLiteral("SizeEdit1")),
        Form.findChild<QWidget*>(QStringLiteral("RadiusEdit1")),
        Form.findChild<QWidget*>(QStringLiteral("NoiseEdit1")),
        Form.findChild<QWidget*>(QStringLiteral("SeedEdit1")),
        Form.findChild<QWidget*>(QStringLiteral("FixedShareEdit1")),
        Form.findChild<QWidget*>(QStringLiteral("FixedStrategyEdit1")),
    };
    // The brushes; what is done with a painting waits for one.
    for (const char* brush : {"LookBtn1", "PaintBtn1", "PaintBtn2", "PaintBtn3", "PaintBtn4", "PaintBtn5", "FixBtn1",
                              "UnfixBtn1"})
        expected.push_back(Form.findChild<QWidget*>(QString::fromLatin1(brush)));
    expected.push_back(Form.findChild<QWidget*>(QStringLiteral("ExperimentBtn1")));
    // Start once more, to show that Tab closes the circle after the last control.
    expected.push_back(uitest::Controls(Form).BitBtn1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(QApplication::focusWidget(), expected[i])
            << "stop " << i << ": " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        // Sent to whatever has the focus now, so a wrong stop shifts the ones after it and the
        // first message is the one to read. The memo is among the stops, so Tab has to leave it
        // and not type a tab character.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

TEST_F(FormTest, TabFollowsANewSelection)
{
    uitest::ShowActive(Form);
    uitest::Controls(Form).RadioGroup3->Buttons()[1]->click();  // " 2"
    // Puts the focus on the selected item of the group just before RadioGroup3 in the tab order,
    // so one Tab is enough to reach the group under test.
    uitest::Controls(Form).RadioGroup1->Buttons()[3]->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The stop has moved with the selection; a tab order fixed when the window was built would
    // still lead to item 0.
    EXPECT_EQ(QApplication::focusWidget(), uitest::Controls(Form).RadioGroup3->Buttons()[1]);
}

TEST(Glyphs, EnabledAndGreyedHalvesWithTransparentBackground)
{
    for (const char* path : {":/tavrel/start.bmp", ":/tavrel/end.bmp"}) {
        SCOPED_TRACE(path);
        const QImage bitmap(QString::fromLatin1(path));
        ASSERT_EQ(bitmap.size(), QSize(36, 18));
        // The bottom left pixel has the bitmap's background colour, and the same place must be
        // fully transparent in both glyphs.
        EXPECT_EQ(bitmap.pixelColor(0, 17), QColor(127, 127, 0));
        const ui::GlyphPair glyphs = ui::LoadGlyphs(QString::fromLatin1(path));
        ASSERT_EQ(glyphs.Enabled.size(), QSize(18, 18));
        ASSERT_EQ(glyphs.Disabled.size(), QSize(18, 18));
        const QImage enabled = glyphs.Enabled.toImage();
        const QImage disabled = glyphs.Disabled.toImage();
        EXPECT_EQ(enabled.pixelColor(0, 17).alpha(), 0);
        EXPECT_EQ(disabled.pixelColor(0, 17).alpha(), 0);
        int coloured = 0;
        int drawn = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                const QColor e = enabled.pixelColor(x, y);
                // Adds one for a pixel that is opaque and strongly coloured, which a greyed glyph
                // taken by mistake for the enabled one would not have.
                coloured += e.alpha() == 255 && e.saturation() > 128;
                const QColor d = disabled.pixelColor(x, y);
                // A transparent pixel shows no colour, so it is neither counted nor tested for
                // grey.
                if (d.alpha() == 0)
                    continue;
                ++drawn;
                EXPECT_TRUE(d.red() == d.green() && d.green() == d.blue()) << x << "," << y;
            }
        // More than ten of the 18 * 18 = 324 pixels, enough to tell a real glyph from an empty or
        // colourless one without fixing its drawing.
        EXPECT_GT(coloured, 10);
        EXPECT_GT(drawn, 10);
    }
}

TEST(Glyphs, UnreadableBitmapGivesNoGlyphs)
{
    // A file that cannot be read gives an empty pair, which callers can recognise by a null
    // pixmap.
    EXPECT_TRUE(ui::LoadGlyphs(QStringLiteral(":/tavrel/missing.bmp")).Enabled.isNull());
    EXPECT_TRUE(ui::LoadGlyphs(QStringLiteral(":/tavrel/tavrel.png")).Enabled.isNull());  // square, not two glyphs
}

TEST_F(FormTest, ButtonsCarryTheirGlyphsAndTheWindowItsIcon)
{
    for (ui::TBitBtn* button : {uitest::Controls(Form).BitBtn1, uitest::Controls(Form).BitBtn2}) {
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->iconSize(), QSize(18, 18));
    }
    const QImage icon(QStringLiteral(":/tavrel/tavrel.png"));
    ASSERT_EQ(icon.size(), QSize(32, 32));
    // Has to hold before the colours are counted: for an image without a colour table colorCount
    // is 0, and the limit of 16 below would be met without meaning anything.
    ASSERT_EQ(icon.format(), QImage::Format_Indexed8);
    EXPECT_LE(icon.colorCount(), 16);
    EXPECT_TRUE(Form.windowIcon().availableSizes().contains(QSize(32, 32)));
}

}  // namespace
