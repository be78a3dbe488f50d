/*
 * Shows the form as a native Win32 window and carries its events to a FormPresenter. RunFormWindow
 * builds the window, its child controls, the presenter and the test hooks in that order, then runs
 * the message loop until the window is destroyed. Input arrives as window messages, which Proc
 * routes to Handle and Command and on to the presenter; the presenter answers through the FormView
 * overrides, which change controls or draw into off-screen pictures. Paint boxes copy those
 * pictures to the screen when Windows asks for a paint, so drawing and showing are separate steps.
 * Until the presenter exists, messages of the main window get default handling.
 */
#include "ui/win32/form_window.h"

#include "model/settings.h"
#include "platform/memory_canvas.h"
#include "platform/system_text.h"
#include "platform/windows_text.h"
#include "run/run_label.h"
#include "ui/form_fonts.h"
#include "ui/form_presenter.h"
#include "ui/test_hooks.h"
#include "ui/win32/gdi_fonts.h"
#include "view/process_chart.h"
#include "view/strategy_map.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <vector>

namespace ui::win32 {

namespace {

constexpr UINT_PTR RunTimerId = 1;
// Control ids: 1000 + the control's place in the layout; a radio item 2000 + 16 x its
// group's setting row + its index.
constexpr int ControlIdBase = 1000;
// Command undoes this sum with a division and a remainder by 16: item 3 of setting row 2 has id
// 2000 + 32 + 3 = 2035. A group can therefore hold at most 16 items, and the layout's control ids
// must stay below 2000.
constexpr int RadioIdBase = 2000;
constexpr wchar_t WindowClass[] = L"TavrelForm1";
constexpr wchar_t BoxClass[] = L"TavrelPaintBox";
// A paint box tells its window of a press of the left button: wParam the box's control
// id, lParam the pixel as WM_LBUTTONDOWN gives it.
constexpr UINT BoxPressed = WM_APP + 1;
// The mouse moved with the left button held (lParam the pixel), and the button let go.
constexpr UINT BoxDragged = WM_APP + 2;
constexpr UINT BoxReleased = WM_APP + 3;

int ControlId(FormControl control)
{
    return ControlIdBase + static_cast<int>(control);
}

COLORREF ColourRef(platform::TColor c)
{
    return RGB(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
}

// A paint box's picture: a top-down 32-bit DIB section held by its own memory DC, with
// the canvas the views draw on over its pixels.
struct PaintBox {
    // Not owned: the destructor frees the DC and the bitmap, while the child window goes with its
    // parent.
    HWND Window = nullptr;
    HDC Memory = nullptr;
    HBITMAP Bitmap = nullptr;
    std::unique_ptr<platform::MemoryCanvas> Canvas;

    // Call it once per object, since it overwrites the handles that the destructor frees. Until
    // then the handles are null and the destructor has nothing to do.
    void Create(int width, int height, platform::TColor fill)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height asks for a top-down bitmap, so the first pixel in memory is the
        // top-left one. At 32 bits a pixel the rows need no padding, which is why the canvas gets
        // the width as its stride too.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        Memory = ::CreateCompatibleDC(nullptr);
        // The pixel memory belongs to the bitmap: the canvas writes straight into it, BitBlt reads
        // it through the memory DC, and the pointer is good until the bitmap is deleted.
        Bitmap = ::CreateDIBSection(Memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ::SelectObject(Memory, Bitmap);
        Canvas = std::make_unique<platform::MemoryCanvas>(
            platform::raster::Pixels{static_cast<std::uint32_t*>(bits), width, height, width},
            platform::SystemTextMask);
        platform::raster::FillArea(Canvas->Pixels(), 0, 0, width, height, platform::PixelOf(fill));
    }
    ~PaintBox()
    {
        // The DC goes first, because GDI does not delete a bitmap that is still selected into a
        // DC.
        if (Memory)
            ::DeleteDC(Memory);
        if (Bitmap)
            ::DeleteObject(Bitmap);
    }
};

// Window procedure of the paint boxes. It draws nothing itself: it copies the damaged part of the
// stored picture and hands mouse events to the parent. SendMessageW waits, so the parent has dealt
// with an event before this returns.
LRESULT CALLBACK BoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        // The pointer is null until CreateControls stores it. BeginPaint and EndPaint still run
        // then, as they mark the area as painted; without them Windows would keep sending
        // WM_PAINT.
        if (const auto* box = reinterpret_cast<const PaintBox*>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
            ::BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
                     paint.rcPaint.bottom - paint.rcPaint.top, box->Memory, paint.rcPaint.left, paint.rcPaint.top,
                     SRCCOPY);
        ::EndPaint(window, &paint);
        return 0;
    }
    // Reports the background as erased: the picture covers the whole box, and filling it first
    // would make it flicker.
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_LBUTTONDOWN) {
        // Held, so that a drag past the box's edge still reaches it and its release too.
        ::SetCapture(window);
        ::SendMessageW(::GetParent(window), BoxPressed, static_cast<WPARAM>(::GetDlgCtrlID(window)), lParam);
        return 0;
    }
    // Moves without the left button fall through to the default handling, so the parent hears of
    // drags alone.
    if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON)) {
        ::SendMessageW(::GetParent(window), BoxDragged, static_cast<WPARAM>(::GetDlgCtrlID(window)), lParam);
        return 0;
    }
    if (message == WM_LBUTTONUP) {
        ::ReleaseCapture();
        ::SendMessageW(::GetParent(window), BoxReleased, static_cast<WPARAM>(::GetDlgCtrlID(window)), lParam);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// "PNG pictures (*.png)" as the dialog's filter: the text, then its pattern.
std::wstring DialogFilter(const std::string& filter)
{
    // For "PNG pictures (*.png)" the brackets stand at 13 and 19, so the pattern is the 5
    // characters from 14, "*.png". A filter without brackets, or with nothing between them, keeps
    // "*.*".
    std::string pattern = "*.*";
    const std::size_t open = filter.rfind('(');
    const std::size_t close = filter.rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open + 1)
        pattern = filter.substr(open + 1, close - open - 1);
    std::wstring result = platform::Wide(filter);
    result.push_back(L'\0');
    result += platform::Wide(pattern);
    result.push_back(L'\0');
    // The dialog reads pairs of null-terminated strings until it meets an empty one, so the list
    // needs this second null after the pattern's own.
    result.push_back(L'\0');
    return result;
}

// The FormView on Win32, which also owns the presenter that drives it. Handle is overloaded: with
// a message it processes it, with a FormControl it returns that control's window.
class FormWindow final : public FormView {
public:
    explicit FormWindow(const WindowOptions& options) : Options(options) {}
    // Controls use these fonts, brushes and image lists without owning them, so they are kept for
    // the life of the form and freed here, after Run has returned.
    ~FormWindow() override
    {
        for (HFONT font : Fonts)
            ::DeleteObject(font);
        for (auto& [colour, brush] : Brushes)
            ::DeleteObject(brush);
        for (HIMAGELIST list : ImageLists)
            ::ImageList_Destroy(list);
    }

    int Run()
    {
        HINSTANCE instance = ::GetModuleHandleW(nullptr);
        // The bar classes bring in the track bar and the tooltip, which CreateControls needs.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&controls);

        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &FormWindow::Proc;
        windowClass.hInstance = instance;
        windowClass.hIcon = ::LoadIconW(instance, L"MAINICON");
        windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        // A system colour stands in for a brush as its index plus one, so that index 0 is not
        // taken for no brush.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = WindowClass;
        ::RegisterClassExW(&windowClass);
        WNDCLASSEXW boxClass = windowClass;
        boxClass.lpfnWndProc = BoxProc;
        boxClass.hIcon = nullptr;
        // No background brush, since BoxProc covers the whole box from its picture.
        boxClass.hbrBackground = nullptr;
        boxClass.lpszClassName = BoxClass;
        ::RegisterClassExW(&boxClass);

        const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        // The layout is measured in client pixels, so the outer size is worked out from it by
        // adding the borders and the caption. The style has no sizing border and no maximize box,
        // so the client area keeps this size.
        RECT frame{0, 0, ClientWidth, ClientHeight};
        ::AdjustWindowRectEx(&frame, style, FALSE, 0);
        // The last argument, this, reaches Proc as lpCreateParams in WM_NCCREATE.
        Main = ::CreateWindowExW(0, WindowClass, platform::Wide(std::string(WindowTitle)).c_str(), style,
                                 CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                 nullptr, nullptr, instance, this);
        if (!Main)
            return 1;
        // The controls come before the presenter, which is handed this view and may use it at
        // once. As Presenter is still null here, notifications sent while the controls are being
        // made are not taken for the user's.
        CreateControls(instance);
        Presenter = std::make_unique<FormPresenter>(*this, Options.Seed);
        if (Options.Choice)
            Presenter->SelectChoices(*Options.Choice);
        Presenter->PaintB1();
        ::ShowWindow(Main, SW_SHOW);
        ::UpdateWindow(Main);
        // Showing the window can already deliver messages, before Hooks is set; that is why Handle
        // tests it for null.
        Hooks = std::make_unique<TestHooks>(*Presenter, *this, Options.Hooks);
        Hooks->WindowShown();

        MSG message;
        // GetMessageW gives 0 for WM_QUIT and -1 for an error, and the loop ends on both.
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            // Escape is taken before the dialog manager sees it, whichever control has the focus,
            // and stops a run in progress. When nothing is running it goes on, comes back as
            // IDCANCEL and does nothing in Command.
            if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && Presenter && Presenter->Busy()) {
                Presenter->StopClick();
                continue;
            }
            // Gives this ordinary window a dialog's keys: Tab, arrows within a group, Enter. A
            // message it has handled must not be dispatched a second time.
            if (::IsDialogMessageW(Main, &message))
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        return Hooks ? Hooks->ExitCode() : 0;
    }

    // FormView
    void SetText(FormControl control, const std::string& text) override
    {
        Setting = true;  // an edit's EN_CHANGE of a text set here is not the user's
        ::SetWindowTextW(Handle(control), platform::Wide(text).c_str());
        Setting = false;
    }
    std::string TextOf(FormControl control) const override { return TextOfWindow(Handle(control)); }
    void SetHint(FormControl control, const std::string& hint) override
    {
        // A named, writable string, because lpszText is a non-const pointer and must stay valid
        // until SendMessageW returns.
        std::wstring text = platform::Wide(hint);
        TOOLINFOW tool = ToolOf(control);
        tool.lpszText = text.data();
        ::SendMessageW(Tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    void SetEnabled(FormControl control, bool enabled) override
    {
        ::EnableWindow(Handle(control), enabled);
        // Radio items are siblings of their group's frame, not its children, so disabling the
        // frame would leave them working. For other controls the list is empty.
        for (HWND item : Items[static_cast<std::size_t>(control)])
            ::EnableWindow(item, enabled);
    }
    void SetBounds(FormControl control, const FormRect& bounds) override
    {
        ::MoveWindow(Handle(control), bounds.Left, bounds.Top, bounds.Width, bounds.Height, TRUE);
    }
    // The text in the control's font, the edit's margins, its sunken edge on both sides
    // and the caret's pixel.
    int FitWidth(FormControl control, const std::string& text) const override
    {
        HWND handle = Handle(control);
        HDC dc = ::GetDC(handle);
        // The measurement uses whatever font is selected into the DC, and a fresh DC does not hold
        // the control's. The old font goes back before the DC is released.
        const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(handle, WM_GETFONT, 0, 0)));
        const std::wstring wide = platform::Wide(text);
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(handle, dc);
        const DWORD margins = static_cast<DWORD>(::SendMessageW(handle, EM_GETMARGINS, 0, 0));
        // With text 50 pixels wide, margins of 3 and 3 and an edge of 2, the width is 50 + 3 + 3 +
        // 2 * 2 + 1 = 61. The margins come packed in one value, left in the low word and right in
        // the high word.
        return extent.cx + LOWORD(margins) + HIWORD(margins) + 2 * ::GetSystemMetrics(SM_CXEDGE) + 1;
    }
    // Through the dialog manager, so that the default button's frame follows.
    void SetFocus(FormControl control) override
    {
        ::SendMessageW(Main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Handle(control)), TRUE);
    }
    void SetChecked(FormControl group, int itemIndex) override
    {
        // The items are plain radio buttons that do not mark themselves when clicked, so the marks
        // change here. An index that matches no item, such as -1, clears the whole group.
        const std::vector<HWND>& items = Items[static_cast<std::size_t>(group)];
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            ::SendMessageW(items[static_cast<std::size_t>(i)], BM_SETCHECK, i == itemIndex ? BST_CHECKED : BST_UNCHECKED,
                           0);
    }
    void SetSlider(FormControl bar, int maximum, int position) override
    {
        // The range is set before the position, because a track bar holds its position within its
        // current range. The redraw is left to the last of the three messages.
        Setting = true;
        ::SendMessageW(Handle(bar), TBM_SETRANGEMIN, FALSE, 0);
        ::SendMessageW(Handle(bar), TBM_SETRANGEMAX, FALSE, maximum);
        ::SendMessageW(Handle(bar), TBM_SETPOS, TRUE, position);
        Setting = false;
    }
    void AppendMemoLine(const std::string& line) override
    {
        HWND memo = Handle(FormControl::Memo1);
        // The line break goes before the new line and is left out for the first, so the memo does
        // not end in an empty line. An empty selection at the end makes EM_REPLACESEL insert
        // there, which works in a read-only edit too.
        const int length = ::GetWindowTextLengthW(memo);
        const std::wstring text = (length > 0 ? L"\r\n" : L"") + platform::Wide(line);
        ::SendMessageW(memo, EM_SETSEL, length, length);
        ::SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    }
    platform::Canvas& CanvasOf(FormBox box) override { return *Box(box).Canvas; }
    void MarkChanged(FormBox box, const FormRect& area) override
    {
        // A RECT leaves out its right and bottom edges: Left 10 and Width 5 give 10 to 15,
        // covering pixels 10 to 14. This just marks the area; the copy to the screen happens at
        // the next WM_PAINT.
        const RECT r{area.Left, area.Top, area.Left + area.Width, area.Top + area.Height};
        ::InvalidateRect(Box(box).Window, &r, FALSE);
    }
    // Sends WM_PAINT at once if an area is marked, so a change shows without waiting for the
    // message loop.
    void ShowChanges(FormBox box) override { ::UpdateWindow(Box(box).Window); }
    int OuterWidth() const override
    {
        RECT r{};
        ::GetWindowRect(Main, &r);
        return r.right - r.left;
    }
    int OuterHeight() const override
    {
        RECT r{};
        ::GetWindowRect(Main, &r);
        return r.bottom - r.top;
    }
    // One wait, not a repeating timer: Handle kills it when it fires. Waits below the system's
    // minimum of 10 ms are raised to it, which also keeps a negative count from becoming a huge
    // unsigned one. Starting again before it fires replaces the pending wait, as the id is the
    // same.
    void StartTimer(Millis wait) override
    {
        ::SetTimer(Main, RunTimerId, static_cast<UINT>(std::max<Millis::rep>(wait.count(), USER_TIMER_MINIMUM)),
                   nullptr);
    }
    void StopTimer() override { ::KillTimer(Main, RunTimerId); }
    std::string AskSavePath(const std::string& caption, const std::string& suggested, const std::string& filter) override
    {
        std::wstring file = platform::Wide(suggested);
        // The dialog reads the suggestion from this buffer and writes the chosen path back into
        // it. It has at least 4096 characters, or room for a longer suggestion and its null.
        file.resize(std::max<std::size_t>(file.size() + 1, 4096), L'\0');
        const std::wstring title = platform::Wide(caption);
        const std::wstring filters = DialogFilter(filter);
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof(dialog);
        dialog.hwndOwner = Main;
        dialog.lpstrFilter = filters.c_str();
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<DWORD>(file.size());
        dialog.lpstrTitle = title.c_str();
        // OFN_NOCHANGEDIR keeps browsing in the dialog from moving the process's current
        // directory, on which relative paths depend.
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
        // Cancelling and failing look the same to the caller: an empty path.
        if (!::GetSaveFileNameW(&dialog))
            return "";
        // Going through c_str() cuts the text at its first null and leaves the buffer's padding
        // behind.
        return platform::Narrow(file.c_str());
    }
    platform::raster::Pixels PixelsOf(FormBox box) override { return Box(box).Canvas->Pixels(); }
    platform::TextRenderer TextGlyphs() const override { return platform::SystemTextMask; }
    // Qt Charts draws the whole-run chart; this window has none.
    bool DrawWholeRunChart(const view::RecordedRun&, const PixelsUse&) override { return false; }
    // The client area as the screen shows it, every control painted first.
    bool GrabWindow(const PixelsUse& use) override
    {
        ::RedrawWindow(Main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT client{};
        ::GetClientRect(Main, &client);
        // A local box, so its DC and bitmap are freed on both ways out. The pixels passed to use
        // are valid during that call only.
        PaintBox picture;
        picture.Create(client.right, client.bottom, platform::clWhite);
        POINT origin{0, 0};
        ::ClientToScreen(Main, &origin);
        // The copy comes from the screen's DC, which is why the client origin was turned into
        // screen coordinates above.
        HDC screen = ::GetDC(nullptr);
        const BOOL copied =
            ::BitBlt(picture.Memory, 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
        // If the copy fails, use is not called and the caller learns it from the result.
        if (!copied)
            return false;
        use(picture.Canvas->Pixels());
        return true;
    }
    void ShowWarning(const std::string& caption, const std::string& message) override
    {
        ::MessageBoxW(Main, platform::Wide(message).c_str(), platform::Wide(caption).c_str(), MB_OK | MB_ICONWARNING);
    }
    // Posted, not sent, so the caller finishes its own work before WM_CLOSE is handled and the
    // window destroyed.
    void CloseWindow() override { ::PostMessageW(Main, WM_CLOSE, 0, 0); }

private:
    // Windows calls this without an object, so the pointer given to CreateWindowExW is kept in the
    // window's user data at WM_NCCREATE. Messages that come before that find null there and get
    // the default handling.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<FormWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && self->Presenter)
            return self->Handle(window, message, wParam, lParam);
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case BoxPressed:
            if (static_cast<int>(wParam) == ControlId(FormControl::MapBox))
                Presenter->MapClicked(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case BoxDragged:
            // Capture lets a drag leave the box, so coordinates can be negative. An x of -5
            // arrives as the word 65531, and the cast to short turns it back into -5.
            if (static_cast<int>(wParam) == ControlId(FormControl::MapBox))
                Presenter->MapDragged(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case BoxReleased:
            if (static_cast<int>(wParam) == ControlId(FormControl::MapBox))
                Presenter->MapReleased();
            return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) == EN_CHANGE && lParam != 0) {
                const int index = LOWORD(wParam) - ControlIdBase;
                // Changes made by SetText are dropped here, and the range test keeps an unknown id
                // from becoming a FormControl.
                if (!Setting && index >= 0 && index < FormControlCount)
                    Presenter->TextEdited(static_cast<FormControl>(index), TextOfWindow(reinterpret_cast<HWND>(lParam)));
                return 0;
            }
            // A zero lParam means the command came from no control, as with the IDOK and IDCANCEL
            // the dialog manager makes from Enter and Escape. Other notifications are dropped.
            if (HIWORD(wParam) == BN_CLICKED || lParam == 0)
                Command(LOWORD(wParam));
            return 0;
        case WM_HSCROLL:
            if (!Setting && lParam) {
                // The position is asked of the bar itself, since WM_HSCROLL carries it for thumb
                // movements but not for arrow keys or clicks on the track.
                const int position = static_cast<int>(::SendMessageW(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0));
                if (reinterpret_cast<HWND>(lParam) == Handle(FormControl::PaceBar1))
                    Presenter->PaceChosen(position);
                else if (reinterpret_cast<HWND>(lParam) == Handle(FormControl::RoundBar1))
                    Presenter->RoundChosen(position);
            }
            return 0;
        case WM_TIMER:
            // The timer is killed before TimerTick, which may start the next wait under the same
            // id; killing it afterwards would cancel that one.
            if (wParam == RunTimerId) {
                ::KillTimer(Main, RunTimerId);
                Presenter->TimerTick();
                if (Hooks)
                    Hooks->TimerTicked();
            }
            return 0;
        // Read-only and disabled edits ask for their colours through WM_CTLCOLORSTATIC as well, so
        // Colours has a case for edits. The brush returned paints the control's background.
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return Colours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->hwndItem == Handle(FormControl::Panel1)) {
                DrawPanel(item->hDC, item->rcItem);
                return TRUE;
            }
            return FALSE;
        }
        case WM_CLOSE:
            // The presenter is told while the controls still exist. DestroyWindow then brings
            // WM_DESTROY, which posts the quit message that ends the loop in Run.
            Presenter->WindowClosing();
            ::DestroyWindow(Main);
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(Hooks ? Hooks->ExitCode() : 0);
            return 0;
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
    }

    void Command(int id)
    {
        using enum FormControl;
        // IDOK and IDCANCEL are 1 and 2, well below ControlIdBase, so they cannot be confused with
        // a control of the layout.
        if (id == IDOK) {
            Presenter->EndClick();  // Enter without a button in focus presses End
            return;
        }
        if (id == IDCANCEL) {
            if (Presenter->Busy())
                Presenter->StopClick();
            return;
        }
        if (id >= RadioIdBase) {
            // Id 2035 gives 35 / 16 = 2 for the setting and 35 % 16 = 3 for the item.
            const int setting = (id - RadioIdBase) / 16;
            const int item = (id - RadioIdBase) % 16;
            Presenter->ItemChosen(setting, item);
            return;
        }
        switch (static_cast<FormControl>(id - ControlIdBase)) {
        case BitBtn1: Presenter->StartClick(); break;
        case BitBtn2: Presenter->EndClick(); break;
        case StopBtn1: Presenter->StopClick(); break;
        case ReplayBtn1: Presenter->ReplayClick(); break;
        case SavePictureBtn1: Presenter->SaveClick(SaveKind::Picture); break;
        case SaveMovieBtn1: Presenter->SaveClick(SaveKind::Movie); break;
        case SaveChartBtn1: Presenter->SaveClick(SaveKind::Chart); break;
        default: {
            const FormControl control = static_cast<FormControl>(id - ControlIdBase);
            if (std::ranges::find(PaintButtons(), control) != PaintButtons().end())
                Presenter->PaintButtonClick(control);
            break;
        }
        }
    }

    // Text and background of a label, a group or a radio item, as the layout gives them.
    LRESULT Colours(HDC dc, HWND control)
    {
        // A radio item has no place of its own in the layout, so it takes its group's: id 2035
        // leads to the group of setting row 2.
        int id = ::GetDlgCtrlID(control);
        if (id >= RadioIdBase)
            id = ControlId(RadioGroupControl((id - RadioIdBase) / 16));
        const int index = id - ControlIdBase;
        if (index < 0 || index >= FormControlCount)
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        const ControlPlace& place = FormLayout()[static_cast<std::size_t>(index)];
        if (place.Kind == ControlKind::Edit || place.Kind == ControlKind::Memo) {
            // The read-only memo would take the window's colour: it keeps an edit's.
            ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
        }
        if (place.TextColour)
            ::SetTextColor(dc, ColourRef(*place.TextColour));
        COLORREF back = ::GetSysColor(COLOR_BTNFACE);
        switch (place.Back) {
        case Background::Window: break;
        case Background::Fixed: back = ColourRef(place.Fill); break;
        case Background::ScrollBar: back = ::GetSysColor(COLOR_SCROLLBAR); break;
        case Background::Info: back = ::GetSysColor(COLOR_INFOBK); break;
        case Background::HighlightText: back = ::GetSysColor(COLOR_HIGHLIGHTTEXT); break;
        }
        // A control on the panel with no colour of its own takes the colour DrawPanel fills the
        // panel with, so it does not stand out as a patch.
        if (place.Parent == FormControl::Panel1 && place.Back == Background::Window)
            back = ::GetSysColor(COLOR_SCROLLBAR);
        ::SetBkColor(dc, back);
        // Looking up a new colour adds a null brush, which is then created. One brush per colour
        // is kept until the destructor, because the control uses it after this returns and a new
        // one for every paint would pile up GDI objects.
        HBRUSH& brush = Brushes[back];
        if (!brush)
            brush = ::CreateSolidBrush(back);
        return reinterpret_cast<LRESULT>(brush);
    }

    // The panel: its colour, then a raised outer and a raised inner bevel of one pixel
    // each (light on the top and left edges, shadow on the bottom and right, the shadow
    // taking the corners they share), as the Qt window draws it.
    static void DrawPanel(HDC dc, RECT r)
    {
        ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_SCROLLBAR));
        const auto line = [dc](int left, int top, int right, int bottom, int colour) {
            const RECT edge{left, top, right, bottom};
            ::FillRect(dc, &edge, ::GetSysColorBrush(colour));
        };
        for (int inset = 0; inset < 2; ++inset) {
            // For a 100 by 50 panel the first pass has right 99 and bottom 49, the second left 1,
            // right 98 and bottom 48. These are the last pixels inside, so the calls add 1 for
            // FillRect, which leaves out the far edges. The shadow is drawn last to win the shared
            // corners.
            const int left = r.left + inset, top = r.top + inset, right = r.right - 1 - inset,
                      bottom = r.bottom - 1 - inset;
            line(left, top, right + 1, top + 1, COLOR_3DHILIGHT);
            line(left, top, left + 1, bottom + 1, COLOR_3DHILIGHT);
            line(left, bottom, right + 1, bottom + 1, COLOR_3DSHADOW);
            line(right, top, right + 1, bottom + 1, COLOR_3DSHADOW);
        }
    }

    // At the size the substitute's metrics allow (FittedPixels).
    HFONT FontOf(const FormFont& font)
    {
        // A place that names no font family uses the whole font of the form itself.
        const FormFont& used = font.Family.empty() ? PlaceOf(FormControl::Form1).Font : font;
        HFONT handle = MakeFormFont(used, FittedPixels(used, GdiFontMeasure()));
        // WM_SETFONT does not pass ownership to the control, so the handle is remembered for the
        // destructor.
        Fonts.push_back(handle);
        return handle;
    }

    // Makes a child directly on Main, so r is in the window's client coordinates. For a child
    // window the menu argument carries the control id, which WM_COMMAND later reports. The font
    // must be sent, as a new control starts with the system font.
    HWND MakeChild(HINSTANCE instance, const wchar_t* className, const std::wstring& text, DWORD style,
                   const FormRect& r, int id, HFONT font)
    {
        HWND child = ::CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                                       r.Left, r.Top, r.Width, r.Height, Main,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return child;
    }

    void CreateControls(HINSTANCE instance)
    {
        // Made before the controls, because each one is registered with it as soon as it exists.
        Tooltip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Main, nullptr, instance, nullptr);
        for (const ControlPlace& place : FormLayout()) {
            if (place.Kind == ControlKind::Window)
                continue;
            // Main is the parent even of controls that lie on the panel, so their places are
            // needed relative to the window.
            const FormRect r = BoundsInWindow(place.Id);
            const int id = ControlId(place.Id);
            const std::wstring caption = platform::Wide(std::string(place.Caption));
            HFONT font = FontOf(place.Font);
            // A reference into Controls: assigning it below is what lets Handle(place.Id), and so
            // ToolOf, find the new window.
            HWND& handle = Controls[static_cast<std::size_t>(place.Id)];
            switch (place.Kind) {
            case ControlKind::Window:
                break;
            case ControlKind::Label:
                handle = MakeChild(instance, WC_STATICW, caption, SS_LEFT | SS_NOPREFIX, r, id, font);
                break;
            case ControlKind::Panel:
                handle = MakeChild(instance, WC_STATICW, L"", SS_OWNERDRAW, r, id, font);
                break;
            case ControlKind::PaintBox: {
                // Finds the picture that belongs to this control. Each paint box in the layout
                // must be matched by a FormBox through BoxControl, because the result is used
                // without a test.
                PaintBox* found = nullptr;
                for (int b = 0; b < FormBoxCount; ++b)
                    if (BoxControl(static_cast<FormBox>(b)) == place.Id)
                        found = &Boxes[static_cast<std::size_t>(b)];
                PaintBox& box = *found;
                box.Create(r.Width, r.Height, place.Fill);
                handle = MakeChild(instance, BoxClass, L"", 0, r, id, font);
                // BoxProc gets the address of this entry. It stays valid as Boxes is a fixed array
                // inside the form, which outlives the message loop.
                box.Window = handle;
                ::SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&box));
                break;
            }
            case ControlKind::RadioGroup:
                handle = MakeRadioGroup(instance, place, r, id, font);
                break;
            case ControlKind::BitBtn:
                handle = MakeChild(instance, WC_BUTTONW, caption, BS_PUSHBUTTON | WS_TABSTOP, r, id, font);
                SetGlyph(instance, handle, place.Glyph);
                break;
            case ControlKind::Button:
                handle = MakeChild(instance, WC_BUTTONW, caption, BS_PUSHBUTTON | WS_TABSTOP, r, id, font);
                // The experiments' dialog is the Qt window's; this build plays them with
                // tavrel sweep.
                if (place.Id == FormControl::ExperimentBtn1)
                    ::EnableWindow(handle, FALSE);
                break;
            case ControlKind::Edit:
                // Edits are created directly because MakeChild passes no extended style, and the
                // sunken edge is one. FitWidth counts that edge.
                handle = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_AUTOHSCROLL,
                                           r.Left, r.Top, r.Width, r.Height, Main,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
                ::SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
                break;
            case ControlKind::Memo:
                handle = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VSCROLL |
                                               WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
                                           r.Left, r.Top, r.Width, r.Height, Main,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
                ::SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
                break;
            case ControlKind::TrackBar:
                handle = MakeChild(instance, TRACKBAR_CLASSW, L"", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, r, id, font);
                break;
            }
            std::vector<HWND>& layers = Layers[static_cast<std::size_t>(place.Id)];
            layers.push_back(handle);
            for (HWND item : Items[static_cast<std::size_t>(place.Id)])
                layers.push_back(item);
            // A tool is added even when the hint is empty, so that SetHint has an entry to update
            // later.
            TOOLINFOW tool = ToolOf(place.Id);
            std::wstring hint = platform::Wide(std::string(place.Hint));
            tool.lpszText = hint.data();
            ::SendMessageW(Tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
        // Stacking as the layout's order gives it, later controls over earlier ones (the
        // panel under the groups it holds; a group's frame, then its items): Windows
        // puts each new child under its older siblings.
        for (const ControlPlace& place : FormLayout()) {
            if (place.Kind == ControlKind::Window)
                continue;
            for (HWND layer : Layers[static_cast<std::size_t>(place.Id)])
                ::SetWindowPos(layer, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }

    // The caption's frame and the items in equal columns, 8 pixels in from the left edge,
    // and equal rows below the caption line, as the Qt window arranges them.
    HWND MakeRadioGroup(HINSTANCE instance, const ControlPlace& place, const FormRect& r, int id, HFONT font)
    {
        const model::SettingRow& row = model::SettingRows()[static_cast<std::size_t>(place.SettingIndex)];
        // A group box paints its line and caption only (a themed one the window's colour
        // around them): this one paints itself, fill included (GroupFrameProc).
        HWND frame = MakeChild(instance, WC_BUTTONW, platform::Wide(std::string(row.Caption)), BS_GROUPBOX, r, id, font);
        ::SetWindowSubclass(frame, &FormWindow::GroupFrameProc, 0, reinterpret_cast<DWORD_PTR>(this));
        const int count = static_cast<int>(row.Items.size());
        // The height of the group's font is needed to place the items below the caption line. It
        // is measured on Main's DC with the font selected for the moment.
        HDC dc = ::GetDC(Main);
        const HGDIOBJ old = ::SelectObject(dc, font);
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, old);
        ::ReleaseDC(Main, dc);
        std::vector<HWND>& items = Items[static_cast<std::size_t>(place.Id)];
        for (int i = 0; i < count; ++i) {
            // The bounds come relative to the group and are moved by its corner, since the items
            // are children of Main: 8 pixels in, within a group at 20, is 28.
            FormRect itemRect = RadioItemBounds(place, i, metrics.tmHeight);
            itemRect.Left += r.Left;
            itemRect.Top += r.Top;
            // WS_GROUP on the first item starts a new set for the arrow keys, and its WS_TABSTOP
            // lets Tab reach the set.
            items.push_back(MakeChild(instance, WC_BUTTONW, platform::Wide(std::string(row.Items[static_cast<std::size_t>(i)])),
                                      BS_RADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), itemRect,
                                      RadioIdBase + 16 * place.SettingIndex + i, font));
        }
        return frame;
    }

    // A radio group's frame: the group's fill over its whole place, an etched line
    // through the middle of the caption line and the caption on it, 8 pixels in, greyed
    // while the group is disabled.
    static LRESULT CALLBACK GroupFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR self)
    {
        if (message == WM_ERASEBKGND)
            return 1;
        if (message != WM_PAINT)
            return ::DefSubclassProc(frame, message, wParam, lParam);
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(frame, &paint);
        // Colours does two things for this paint: it returns the brush for the fill and sets the
        // DC's text and background colours, which the caption uses further down.
        RECT r{};
        ::GetClientRect(frame, &r);
        ::FillRect(dc, &r, reinterpret_cast<HBRUSH>(reinterpret_cast<FormWindow*>(self)->Colours(dc, frame)));
        const HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(frame, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        RECT line = r;
        // With a font 16 pixels high the line starts at 16 / 2 - 1 = 7, about the middle of the
        // caption.
        line.top += metrics.tmHeight / 2 - 1;
        ::DrawEdge(dc, &line, EDGE_ETCHED, BF_RECT);
        // One place more than the length, for the null that GetWindowTextW writes; the resize then
        // trims the string to what was copied.
        std::wstring caption(static_cast<std::size_t>(::GetWindowTextLengthW(frame)) + 1, L'\0');
        caption.resize(static_cast<std::size_t>(::GetWindowTextW(frame, caption.data(), static_cast<int>(caption.size()))));
        // The text is drawn opaque, so its background hides the etched line behind the caption.
        RECT place{r.left + 8, r.top, r.right - 2, r.top + metrics.tmHeight};
        ::SetBkMode(dc, OPAQUE);
        // Comes after Colours, whose text colour it replaces.
        if (!::IsWindowEnabled(frame))
            ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
        ::DrawTextW(dc, caption.c_str(), -1, &place, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX);
        ::SelectObject(dc, oldFont);
        ::EndPaint(frame, &paint);
        return 0;
    }

    // The glyph left of a bit button's caption, its left half while enabled and its right
    // half while disabled, the colour of its bottom-left pixel transparent (as the Qt
    // window shows them).
    void SetGlyph(HINSTANCE instance, HWND button, std::string_view file)
    {
        // The resource name is the file name up to its first dot, in capitals, with a suffix:
        // "ok.bmp" becomes "OK_GLYPH". If no such bitmap is found, the button keeps its caption
        // alone.
        std::string name(file.substr(0, file.find('.')));
        // The parameter is unsigned char because toupper is undefined for negative values other
        // than EOF.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        name += "_GLYPH";
        HBITMAP bitmap = static_cast<HBITMAP>(
            ::LoadImageW(instance, platform::Wide(name).c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        if (!bitmap)
            return;
        BITMAP info{};
        ::GetObjectW(bitmap, sizeof(info), &info);
        const int side = info.bmHeight;
        // Two square pictures side by side are expected, such as 32 by 16 with a side of 16. A
        // bitmap of another shape is released and the button stays without a glyph.
        if (side <= 0 || info.bmWidth != 2 * side) {
            ::DeleteObject(bitmap);
            return;
        }
        // The button's six states in order (normal, hot, pressed, disabled, default,
        // stylus hot): the disabled glyph for the fourth, the enabled one for the rest.
        HDC screen = ::GetDC(nullptr);
        HDC from = ::CreateCompatibleDC(screen);
        HDC to = ::CreateCompatibleDC(screen);
        HBITMAP strip = ::CreateCompatibleBitmap(screen, 6 * side, side);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ oldFrom = ::SelectObject(from, bitmap);
        HGDIOBJ oldTo = ::SelectObject(to, strip);
        const COLORREF transparent = ::GetPixel(from, 0, side - 1);
        // With a side of 16 the strip is 96 by 16. State 3, the disabled one, copies from x 16 to
        // x 48, and the other five copy from x 0.
        for (int state = 0; state < 6; ++state)
            ::BitBlt(to, state * side, 0, side, side, from, state == 3 ? side : 0, 0, SRCCOPY);
        ::SelectObject(from, oldFrom);
        ::SelectObject(to, oldTo);
        ::DeleteDC(from);
        ::DeleteDC(to);
        // The strip has been taken out of its DC by now, as an image list cannot add a bitmap that
        // is still selected. The list keeps its own copy, so both bitmaps can be deleted right
        // after.
        HIMAGELIST list = ::ImageList_Create(side, side, ILC_COLOR24 | ILC_MASK, 6, 0);
        ::ImageList_AddMasked(list, strip, transparent);
        ::DeleteObject(strip);
        ::DeleteObject(bitmap);
        BUTTON_IMAGELIST images{list, {4, 0, 2, 0}, BUTTON_IMAGELIST_ALIGN_LEFT};
        ::SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
        // The button refers to the list without owning it, so it must live as long as the button
        // does.
        ImageLists.push_back(list);
    }

    // The tooltip knows a tool by hwnd and uId together, so adding and updating both build them
    // here. The control must already exist, since its handle is the id. TTF_SUBCLASS lets the
    // tooltip watch the control's mouse messages itself, with no relaying in the loop.
    TOOLINFOW ToolOf(FormControl control) const
    {
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = Main;
        tool.uId = reinterpret_cast<UINT_PTR>(Handle(control));
        return tool;
    }

    static std::string TextOfWindow(HWND window)
    {
        // The extra place is for the terminating null, and the resize cuts the string to the
        // characters copied. An empty control gives an empty string.
        std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
        return platform::Narrow(text);
    }

    HWND Handle(FormControl control) const
    {
        // CreateControls skips the form's own entry, so its slot in Controls stays null and Main
        // stands in for it.
        return control == FormControl::Form1 ? Main : Controls[static_cast<std::size_t>(control)];
    }
    PaintBox& Box(FormBox box) { return Boxes[static_cast<std::size_t>(box)]; }

    WindowOptions Options;
    HWND Main = nullptr;
    HWND Tooltip = nullptr;
    std::array<HWND, FormControlCount> Controls{};
    // The radio buttons of each group in item order, so that the index matches the one in their
    // ids; empty for other controls.
    std::array<std::vector<HWND>, FormControlCount> Items;
    // Each control's windows from the bottom up: a group's frame, then its items.
    std::array<std::vector<HWND>, FormControlCount> Layers;
    std::vector<HFONT> Fonts;
    std::map<COLORREF, HBRUSH> Brushes;
    std::vector<HIMAGELIST> ImageLists;
    std::array<PaintBox, FormBoxCount> Boxes;
    // Declared after Boxes and before Hooks, as members are destroyed in reverse: the hooks, built
    // on the presenter, go first, and the pictures it draws on outlast it.
    std::unique_ptr<FormPresenter> Presenter;
    std::unique_ptr<TestHooks> Hooks;
    // True while SetText or SetSlider changes a control. An edit sends EN_CHANGE before the call
    // that changed it returns, so a plain flag is enough to tell such changes from the user's.
    bool Setting = false;
};

}  // namespace

// The form lives on this stack frame, and window messages reach it through a raw pointer, so it
// must last until Run returns. The result is the hooks' exit code, or 1 if the main window could
// not be created.
int RunFormWindow(const WindowOptions& options)
{
    FormWindow window(options);
    return window.Run();
}

}  // namespace ui::win32
