#pragma once

#include "shell/ScanBurst.h"
#include "shell/ui/DisplayGlyphs.h"
#include "shell/ui/FaceArtwork.h"
#include "simulator/SimulatorHost.h"
#include "simulator/TickSchedule.h"

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QAccessibleEvent;

namespace kestrin {

class Simulator;
class TextCodec;

// The picture of the terminal that fills the main window: it paints the
// body, the keys and the display model, turns clicks on keys into key
// numbers for the simulator, drags the frameless window by any other spot,
// asks for the popup menu (right button anywhere, the Menu key, Shift+F10
// or the power key's release) and gives the simulator the 100 ms ticks of the clock line and
// multi-tap letters while one of them is shown, waking only for the ticks
// that change the display (TickSchedule).
class FaceWindow : public QWidget, public SimulatorHost {
    Q_OBJECT
public:
    FaceWindow(Simulator& simulator, const TextCodec& codec, QWidget* parent);
    // Keeps what the first frame drew with fonts for the next start.
    ~FaceWindow() override;

    // Where the first frame's pictures are kept between starts (by default
    // FirstFrameCache::DefaultPath()); empty: nowhere.
    static void SetFirstFrameCachePath(const QString& path);
    // A second after the first frame (at once when called): pictures taken
    // from the cache are drawn again with the fonts, the new ones shown
    // where they differ, and what the frame drew is kept for the next start.
    void AfterFirstFrame();

    // Presses and releases a key as a click on it would (the PC keyboard
    // drives the terminal through these too).
    void PressKey(int key);
    void ReleaseKey();
    // A whole click on a key (press and release), as assistive tools press it.
    void ClickKey(int key);
    // The popup menu at the Power key, as its release opens it.
    void ShowMenuAtPowerKey();

    // The terminal key a PC key presses, or 0: digits, minus, point, both
    // Enter keys, Backspace, Escape, the arrows, Insert for ALPHA and F2
    // for FN.
    static int TerminalKeyOf(int pcKey, Qt::KeyboardModifiers modifiers);

    // A scan from the terminal's reader (the scan box, a scanner's burst):
    // the display changes, and assistive tools hear it, as after a key.
    void Scan(const std::string& barcode, int symbology);
    // The longest gap in milliseconds between the characters of a USB
    // barcode scanner's burst; 0 takes every character as a key at once.
    // Characters typed on the PC are held that long before they press
    // their keys, to see whether a burst ends with Enter.
    void SetScanGap(int ms);
    int ScanGap() const { return burst_.Gap(); }

    // The command menu it opens; assistive tools see it as its child.
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    QMenu* PopupMenu() const { return popupMenu_; }

    Simulator& simulator() const { return simulator_; }
    // The Edit sheet's preview: the display shows `screen`'s (and assistive
    // tools read it) until EndPreview; the keys and the timer stay with the
    // simulator of the run, whose own display comes back unchanged.
    void ShowPreview(const Simulator& screen);
    void EndPreview();
    // The simulator whose display the picture shows.
    const Simulator& Displayed() const;
    const TextCodec& codec() const { return codec_; }
    int PressedKey() const { return pressedKey_; }
    bool KeyHeld() const { return keyHeld_; }
    bool Dragging() const { return dragging_; }
    // Fires at the next tick that changes the display; idle when none will.
    const QTimer& WakeTimer() const { return wake_; }
    // Tests and the screenshot give the ticks themselves: the window stays
    // asleep.
    void StopTicks();
    const FaceArtwork& Artwork();
    const DisplayGlyphs& Glyphs() const { return *glyphs_; }

    // The tooltip at a point of the picture: the key's name and PC key, or
    // where the menu is.
    QString TipAt(QPoint point) const;

    // Hears every accessibility event the picture sends, as well as Qt's
    // bridge to assistive tools (which passes them on only while a tool
    // listens, and never on the offscreen platform): for tests.
    using AccessibleListener = std::function<void(QAccessibleEvent* event)>;
    void SetAccessibleListener(AccessibleListener listener) { accessibleListener_ = std::move(listener); }

    // SimulatorHost
    void InvalidateDisplay(const QRect& area) override;
    void PostCommand(int command) override;
    void EndKeyPress() override;
    std::string LookupFilePath(int lookup) override;
    // Where LookupFilePath asks (the main window's file dialog); none:
    // no file.
    void SetLookupFileSource(std::function<std::string(int lookup)> source) { lookupFileSource_ = std::move(source); }

signals:
    // A command for the main window, run after the current event.
    void commandPosted(int command);
    // The popup menu, with its top left corner at `globalPos`.
    void popupRequested(const QPoint& globalPos);
    // The first frame has gone to the window system.
    void firstFramePainted();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The ticks fallen by now, then the timer set for the next change.
    void Wake();
    // The ticks fallen by now, before a key reaches the simulator.
    void CatchUpTicks();
    void ArmWake();
    // Assistive tools hear what the display now says, once per change and
    // only while one listens.
    void ScheduleAccessibleUpdate();
    void AnnounceTextChange(const QString& now);
    void AnnounceCaretAndSelection();
    void Announce(QAccessibleEvent& event);
    void SendAccessibleUpdate();
    // The display where `region` needs it.
    void PaintDisplay(QPainter& painter, const QRegion& region);
    void DrawLine(QPainter& painter, QPoint at, const QString& text, const QColor& ink);
    void CheckKeptPictures();
    // The characters the display can show at the start, in their inks.
    std::vector<FirstFrameCache::GlyphKey> StartGlyphKeys() const;
    // Writes the cache when it does not hold what is shown.
    void KeepPictures();

    QRect KeyRect(int key) const;

    // A scanner's burst: whether `event` went into it (or ended it as a
    // scan); characters that turn out to be a person's press their keys.
    bool TakeIntoBurst(const QKeyEvent& event);
    void HandOn(const ScanBurst::Outcome& outcome);
    void BurstDue();

    Simulator& simulator_;
    const TextCodec& codec_;
    std::unique_ptr<FaceArtwork> artwork_;
    QFont displayFont_;
    std::unique_ptr<DisplayGlyphs> glyphs_;
    bool checkKept_ = false;                          // pictures taken from the cache, not yet checked
    bool faceKept_ = false;                           // the cache holds the face shown
    std::set<FirstFrameCache::GlyphKey> keptGlyphs_;  // the characters it holds
    bool painted_ = false;
    TickSchedule ticks_;
    QTimer wake_;
    bool wakeArming_ = false;  // ArmWake() posted
    bool ticksStopped_ = false;

    int pressedKey_ = 0;  // 0: the last press hit no key
    bool keyHeld_ = false;
    bool heldByKeyboard_ = false;  // the held key came from the PC keyboard
    bool dragging_ = false;
    QPoint dragStartMouse_;   // global
    QPoint dragStartWindow_;  // the window's position then

    const Simulator* preview_ = nullptr;  // shown instead of simulator_'s display
    QPointer<QMenu> popupMenu_;
    bool accessibleUpdatePending_ = false;
    QString announcedText_;  // the display's text as assistive tools last heard it
    int announcedCaret_ = 0;
    std::pair<int, int> announcedSelection_{0, 0};
    bool announcedAlpha_ = false;
    AccessibleListener accessibleListener_;
    ScanBurst burst_;
    QTimer burstDue_;  // the held characters fall due
    std::function<std::string(int)> lookupFileSource_;
};

}  // namespace kestrin
