#include "shell/ui/FaceWindow.h"

#include "shell/ui/FaceAccessible.h"
#include "shell/ui/FacePaintedAhead.h"
#include "simulator/FaceLayout.h"
#include "simulator/Simulator.h"
#include "text/TextCodec.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <limits>

namespace kestrin {

namespace {

using namespace face;

const QColor kDisplayInk(0x16, 0x1c, 0x12);
const QColor kHighlightInk(0xf4, 0xf8, 0xee);

// Text sits on its line so that capitals fill the 10-pixel cell.
constexpr int kBaseline = 10;

constexpr int kAfterFirstFrameMs = 1000;

std::int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString& FirstFrameCachePath()
{
    static QString path = FirstFrameCache::DefaultPath();
    return path;
}

}  // namespace

void FaceWindow::SetFirstFrameCachePath(const QString& path)
{
    FirstFrameCachePath() = path;
}

FaceWindow::FaceWindow(Simulator& simulator, const TextCodec& codec, QWidget* parent)
    : QWidget(parent), simulator_(simulator), codec_(codec), ticks_(simulator)
{
    setObjectName(QStringLiteral("Client"));
    setGeometry(0, 0, kWidth, kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    // The PC keyboard presses the terminal's keys too.
    setFocusPolicy(Qt::StrongFocus);

    // A fixed-pitch face on 6 x 10 cells; every character is placed on its
    // cell, so the grid holds whatever the font's own advance is.
    displayFont_ = QFont(QStringLiteral("DejaVu Sans Mono"));
    displayFont_.setStyleHint(QFont::TypeWriter);
    displayFont_.setFixedPitch(true);
    displayFont_.setPixelSize(10);
    displayFont_.setWeight(QFont::Normal);

    // The face and the display's characters come from the last start when
    // it kept them, or on the very first start from the pictures the build
    // made, and the first frame needs no font. Otherwise the font is made
    // ready (its glyphs laid out) while the face may still be painted on
    // another thread. Either way the pictures are made before the first
    // paint, not during it.
    const qreal ratio = devicePixelRatioF();
    glyphs_ = std::make_unique<DisplayGlyphs>(displayFont_, ratio);
    FirstFrameCache kept;
    const QString& cachePath = FirstFrameCachePath();
    const QString key = FirstFrameCache::KeyFor(ratio);
    faceKept_ = !cachePath.isEmpty() && kept.Load(cachePath, key);
    if (faceKept_) {
        for (const auto& [glyphKey, glyph] : kept.glyphs)
            keptGlyphs_.insert(glyphKey);
    }
    checkKept_ = faceKept_ || kept.Load(FirstFrameCache::BuiltPath(ratio), key);
    if (checkKept_)
        glyphs_->Adopt(std::move(kept.glyphs));
    else
        QFontMetrics(displayFont_).horizontalAdvance(QStringLiteral("0"));
    artwork_ = std::make_unique<FaceArtwork>(ratio, std::move(kept.face));

    FaceAccessible::Install();
    simulator_.SetHost(this);
    // A tick's moment is what the user sees: the timer wakes on the
    // millisecond, and wakes only for ticks that change the display.
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    connect(&wake_, &QTimer::timeout, this, &FaceWindow::Wake);
    ticks_.Follow(SteadyMs());
    ArmWake();
    burstDue_.setSingleShot(true);
    burstDue_.setTimerType(Qt::PreciseTimer);
    connect(&burstDue_, &QTimer::timeout, this, &FaceWindow::BurstDue);
}

FaceWindow::~FaceWindow()
{
    KeepPictures();
}

std::vector<FirstFrameCache::GlyphKey> FaceWindow::StartGlyphKeys() const
{
    std::vector<FirstFrameCache::GlyphKey> keys;
    auto add = [this, &keys](const std::string& text, const QColor& ink) {
        for (QChar c : codec_.ToQt(text))
            if (c != QLatin1Char(' '))
                keys.push_back({c.unicode(), ink.rgba()});
    };
    add(simulator_.MainMenuText(), kDisplayInk);
    add(simulator_.MainMenuText(), kHighlightInk);
    add(simulator_.ClockCharacters(), kDisplayInk);
    return keys;
}

void FaceWindow::KeepPictures()
{
    const QString& path = FirstFrameCachePath();
    if (path.isEmpty() || !artwork_ || !glyphs_ || glyphs_->DevicePixelRatio() != artwork_->DevicePixelRatio())
        return;
    // Every character the display can show at the start, not only those the
    // first frame drew: the clock's digits change, and the bar moves.
    FirstFrameCache kept;
    kept.glyphs = glyphs_->Pick(StartGlyphKeys());
    std::set<FirstFrameCache::GlyphKey> keys;
    for (const auto& [glyphKey, glyph] : kept.glyphs)
        keys.insert(glyphKey);
    if (faceKept_ && !glyphs_->Changed() && keys == keptGlyphs_)
        return;
    kept.face = artwork_->Picture(kFacePicture).toImage();
    if (!kept.Save(path, FirstFrameCache::KeyFor(artwork_->DevicePixelRatio())))
        return;
    // What the file now holds is what is shown.
    faceKept_ = true;
    keptGlyphs_ = std::move(keys);
    glyphs_->MarkKept();
}

void FaceWindow::AfterFirstFrame()
{
    CheckKeptPictures();
    // Kept now, not only when the window closes: a session that ends by a
    // signal runs no destructor.
    KeepPictures();
}

void FaceWindow::CheckKeptPictures()
{
    if (!checkKept_ || !artwork_)
        return;
    checkKept_ = false;
    const qreal ratio = artwork_->DevicePixelRatio();
    QImage fresh = FacePaintedAhead::Take(ratio);
    if (fresh.isNull())
        fresh = PaintFacePicture(ratio);
    bool differed = false;
    if (fresh.convertToFormat(QImage::Format_ARGB32_Premultiplied) !=
        artwork_->Picture(kFacePicture).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied)) {
        artwork_->ReplaceFace(std::move(fresh));
        faceKept_ = false;
        differed = true;
    }
    if (glyphs_->Refresh())
        differed = true;
    if (differed)
        update();
}

void FaceWindow::Wake()
{
    CatchUpTicks();
    ArmWake();
}

void FaceWindow::CatchUpTicks()
{
    if (!ticksStopped_)
        ticks_.CatchUp(SteadyMs(), QDateTime::currentDateTime());
}

void FaceWindow::ArmWake()
{
    wakeArming_ = false;
    const std::int64_t now = SteadyMs();
    const std::optional<std::int64_t> next =
        ticksStopped_ ? std::nullopt : ticks_.NextWake(now, QDateTime::currentDateTime());
    if (!next) {
        wake_.stop();
        return;
    }
    wake_.start(static_cast<int>(std::max<std::int64_t>(0, *next - now)));
}

void FaceWindow::StopTicks()
{
    ticksStopped_ = true;
    ticks_.Stop();
    wake_.stop();
}

const FaceArtwork& FaceWindow::Artwork()
{
    const qreal ratio = devicePixelRatioF();
    if (!artwork_ || artwork_->DevicePixelRatio() != ratio) {
        artwork_ = std::make_unique<FaceArtwork>(ratio);
        glyphs_ = std::make_unique<DisplayGlyphs>(displayFont_, ratio);
        checkKept_ = false;
        faceKept_ = false;
        keptGlyphs_.clear();
    }
    return *artwork_;
}

QRect FaceWindow::KeyRect(int key) const
{
    const FaceKey& k = FaceKeyOf(key);
    return QRect(k.pressAt, k.size).united(QRect(k.drawnAt, k.size));
}

void FaceWindow::InvalidateDisplay(const QRect& area)
{
    update(area);
    // Every change of screen or of a pending letter repaints the display:
    // the ticks start or stop here, as the change happens, and the timer is
    // set once the change is whole.
    ticks_.Follow(SteadyMs());
    if (!wakeArming_) {
        wakeArming_ = true;
        QMetaObject::invokeMethod(this, &FaceWindow::ArmWake, Qt::QueuedConnection);
    }
    ScheduleAccessibleUpdate();
}

void FaceWindow::ShowPreview(const Simulator& screen)
{
    preview_ = &screen;
    InvalidateDisplay(WholeDisplay());
}

const Simulator& FaceWindow::Displayed() const
{
    return preview_ ? *preview_ : simulator_;
}

void FaceWindow::EndPreview()
{
    if (!preview_)
        return;
    preview_ = nullptr;
    InvalidateDisplay(WholeDisplay());
}

void FaceWindow::ScheduleAccessibleUpdate()
{
    if (accessibleUpdatePending_ || (!QAccessible::isActive() && !accessibleListener_))
        return;
    accessibleUpdatePending_ = true;
    QMetaObject::invokeMethod(this, &FaceWindow::SendAccessibleUpdate, Qt::QueuedConnection);
}

void FaceWindow::SendAccessibleUpdate()
{
    accessibleUpdatePending_ = false;
    const QString now = DisplayText(*this);
    if (now != announcedText_)
        AnnounceTextChange(now);
    AnnounceCaretAndSelection();
    // ALPHA's checked state follows letter entry, however it changed.
    const bool alpha = Displayed().Screen().alphaMode;
    if (alpha != announcedAlpha_) {
        announcedAlpha_ = alpha;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(this);
        if (QAccessibleInterface* key = face ? face->child(simkey::kAlpha) : nullptr) {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(key, changed);
            Announce(event);
        }
    }
}

void FaceWindow::Announce(QAccessibleEvent& event)
{
    if (accessibleListener_)
        accessibleListener_(&event);
    QAccessible::updateAccessibility(&event);
}

void FaceWindow::AnnounceCaretAndSelection()
{
    // Where a screen reader's attention goes: the caret (the form's input
    // cursor, or the start of the menu's chosen line) and the chosen line as
    // the selection. Moving the highlight or to the next input line changes
    // no text, so these events are what it hears.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface* display = face ? face->child(FaceAccessible::kDisplayIndex) : nullptr;
    QAccessibleTextInterface* text = display ? display->textInterface() : nullptr;
    if (!text)
        return;
    int start = 0;
    int end = 0;
    if (text->selectionCount() > 0)
        text->selection(0, &start, &end);
    const int caret = text->cursorPosition();
    if (start != announcedSelection_.first || end != announcedSelection_.second) {
        announcedSelection_ = {start, end};
        QAccessibleTextSelectionEvent event(display, start, end);
        event.setCursorPosition(caret);
        Announce(event);
    }
    if (caret != announcedCaret_) {
        announcedCaret_ = caret;
        QAccessibleTextCursorEvent event(display, caret);
        Announce(event);
    }
}

void FaceWindow::AnnounceTextChange(const QString& now)
{
    // Only the part that changed, so a screen reader says what is new.
    const qsizetype oldSize = announcedText_.size();
    const qsizetype newSize = now.size();
    qsizetype head = 0;
    while (head < oldSize && head < newSize && announcedText_[head] == now[head])
        ++head;
    qsizetype tail = 0;
    while (tail < oldSize - head && tail < newSize - head &&
           announcedText_[oldSize - 1 - tail] == now[newSize - 1 - tail])
        ++tail;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface* display = face ? face->child(FaceAccessible::kDisplayIndex) : nullptr;
    if (display) {
        QAccessibleTextUpdateEvent event(display, static_cast<int>(head),
                                         announcedText_.mid(head, oldSize - head - tail),
                                         now.mid(head, newSize - head - tail));
        Announce(event);
    }
    announcedText_ = now;
}

void FaceWindow::PostCommand(int command)
{
    QMetaObject::invokeMethod(
        this, [this, command] { emit commandPosted(command); }, Qt::QueuedConnection);
}

void FaceWindow::EndKeyPress()
{
    keyHeld_ = false;
    if (pressedKey_ != 0)
        update(KeyRect(pressedKey_));
    if (QWidget* grabber = mouseGrabber(); grabber == this)
        releaseMouse();
}

std::string FaceWindow::LookupFilePath(int lookup)
{
    return lookupFileSource_ ? lookupFileSource_(lookup) : std::string();
}

void FaceWindow::PressKey(int key)
{
    if (key < 1 || key > kKeyCount)
        return;
    CatchUpTicks();
    pressedKey_ = key;
    keyHeld_ = true;
    if (key == simkey::kAlpha && simulator_.State() == SimState::FormEntry) {
        simulator_.ToggleLetterEntry();
        update(QRect(kAlphaIndicatorAt, PictureSize(kAlphaOnPicture)));
        ScheduleAccessibleUpdate();  // the display's text says ALPHA, the key is checked
    }
    update(KeyRect(key));
    simulator_.SimKey(key);
}

void FaceWindow::ReleaseKey()
{
    const int key = pressedKey_;
    if (key != 0)
        update(KeyRect(key));
    keyHeld_ = false;
    if (key == simkey::kPower)
        ShowMenuAtPowerKey();
}

void FaceWindow::ClickKey(int key)
{
    if (key < 1 || key > kKeyCount)
        return;
    heldByKeyboard_ = false;
    PressKey(key);
    ReleaseKey();
}

void FaceWindow::ShowMenuAtPowerKey()
{
    emit popupRequested(mapToGlobal(FaceKeyOf(simkey::kPower).pressAt));
}

void FaceWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // The right button opens the menu on its press, and the keyboard's keys
    // in keyPressEvent; a window system may send this after the Menu key too.
    if (event->reason() == QContextMenuEvent::Mouse || (popupMenu_ && popupMenu_->isVisible()))
        return;
    ShowMenuAtPowerKey();
}

void FaceWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        emit popupRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const int key = HitTestKey(event->position().toPoint());
    if (key != 0) {
        heldByKeyboard_ = false;
        PressKey(key);
        return;
    }
    pressedKey_ = 0;
    dragging_ = true;
    dragStartMouse_ = event->globalPosition().toPoint();
    dragStartWindow_ = window()->pos();
}

void FaceWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || keyHeld_)
        return;
    window()->move(dragStartWindow_ + (event->globalPosition().toPoint() - dragStartMouse_));
}

void FaceWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (dragging_) {
        // The window ends exactly at the mouse's offset from where it started.
        dragging_ = false;
        window()->move(dragStartWindow_ + (event->globalPosition().toPoint() - dragStartMouse_));
        window()->show();
        return;
    }
    ReleaseKey();
}

int FaceWindow::TerminalKeyOf(int pcKey, Qt::KeyboardModifiers modifiers)
{
    // Ctrl, Alt and Meta combinations stay with the window's shortcuts.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    if (pcKey >= Qt::Key_1 && pcKey <= Qt::Key_9)
        return pcKey - Qt::Key_0;
    switch (pcKey) {
    case Qt::Key_0: return simkey::kZero;
    case Qt::Key_Minus: return 10;
    case Qt::Key_Period: return 12;
    // The keypad's decimal key where the layout writes a comma.
    case Qt::Key_Comma: return modifiers.testFlag(Qt::KeypadModifier) ? 12 : 0;
    case Qt::Key_Return: return simkey::kLeftSide;
    case Qt::Key_Enter: return simkey::kRightSide;
    case Qt::Key_Backspace: return simkey::kBackspace;
    case Qt::Key_Escape: return simkey::kEsc;
    case Qt::Key_Left: return simkey::kLeft;
    case Qt::Key_Up: return simkey::kUp;
    case Qt::Key_Right: return simkey::kRight;
    case Qt::Key_Down: return simkey::kDown;
    case Qt::Key_Insert: return simkey::kAlpha;
    case Qt::Key_F2: return simkey::kFn;
    default: return 0;
    }
}

void FaceWindow::Scan(const std::string& barcode, int symbology)
{
    CatchUpTicks();
    simulator_.Scan(barcode, symbology);
}

void FaceWindow::SetScanGap(int ms)
{
    HandOn(burst_.Due(std::numeric_limits<std::int64_t>::max()));
    burst_.SetGap(ms);
}

void FaceWindow::HandOn(const ScanBurst::Outcome& outcome)
{
    for (const char ch : outcome.keys) {
        int key = 0;
        if (ch >= '1' && ch <= '9')
            key = ch - '0';
        else if (ch == '0')
            key = simkey::kZero;
        else if (ch == '-')
            key = 10;
        else if (ch == '.')
            key = 12;
        if (key != 0)
            ClickKey(key);
        else
            simulator_.EnterPcLetter(ch);
    }
    if (outcome.scanned)
        Scan(outcome.scan, kAnySymbology);
}

void FaceWindow::BurstDue()
{
    HandOn(burst_.Due(SteadyMs()));
    if (burst_.Holding())
        burstDue_.start(static_cast<int>(std::max<std::int64_t>(0, burst_.DueAt() - SteadyMs())));
}

bool FaceWindow::TakeIntoBurst(const QKeyEvent& event)
{
    if (burst_.Gap() == 0 || event.isAutoRepeat())
        return false;
    const std::int64_t now = SteadyMs();
    const bool plain = !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)) {
        const ScanBurst::Outcome outcome = burst_.Enter(now);
        burstDue_.stop();
        HandOn(outcome);
        // A person's Enter goes on as the key.
        return outcome.scanned;
    }
    const QString text = event.text();
    if (plain && text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7F) {
        HandOn(burst_.Typed(static_cast<char>(text[0].unicode()), now));
        burstDue_.start(static_cast<int>(std::max<std::int64_t>(0, burst_.DueAt() - now)));
        return true;
    }
    // Any other key comes after what was typed before it.
    burstDue_.stop();
    HandOn(burst_.Due(std::numeric_limits<std::int64_t>::max()));
    return false;
}

void FaceWindow::keyPressEvent(QKeyEvent* event)
{
    // The desktop's keys for a popup menu: the Menu key and Shift+F10.
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        event->accept();
        if (!event->isAutoRepeat())
            ShowMenuAtPowerKey();
        return;
    }
    CatchUpTicks();
    if (TakeIntoBurst(*event)) {
        event->accept();
        return;
    }
    const int key = TerminalKeyOf(event->key(), event->modifiers());
    if (key == 0) {
        // In letter entry the PC's letters enter themselves.
        const QString text = event->text();
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && text.size() == 1 && text[0].unicode() < 128 &&
            (event->isAutoRepeat() ? Simulator::PcLetter(static_cast<char>(text[0].unicode())) != 0
                                   : simulator_.EnterPcLetter(static_cast<char>(text[0].unicode())))) {
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Holding a PC key is one press of the terminal's key, as holding it
    // down with the mouse is.
    if (event->isAutoRepeat())
        return;
    // Fast typing presses the next key before the last one is let go.
    if (keyHeld_)
        ReleaseKey();
    heldByKeyboard_ = true;
    PressKey(key);
}

void FaceWindow::keyReleaseEvent(QKeyEvent* event)
{
    // A held character's key was never pressed on the terminal.
    if (burst_.Holding() && !event->isAutoRepeat() && event->text().size() == 1) {
        event->accept();
        return;
    }
    // A modifier pressed meanwhile must not keep the key down.
    const int key = TerminalKeyOf(event->key(), event->modifiers() & Qt::KeypadModifier);
    if (key == 0) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat() && keyHeld_ && heldByKeyboard_ && pressedKey_ == key)
        ReleaseKey();
}

void FaceWindow::focusOutEvent(QFocusEvent* event)
{
    // The release of a key held when a dialog or menu took the keyboard
    // never arrives here.
    if (keyHeld_ && heldByKeyboard_)
        ReleaseKey();
    QWidget::focusOutEvent(event);
}

QString FaceWindow::TipAt(QPoint point) const
{
    const int key = HitTestKey(point);
    return QString::fromLatin1(key != 0 ? KeyTip(key) : std::string(kPictureTip));
}

bool FaceWindow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), TipAt(help->pos()), this);
        return true;
    }
    return QWidget::event(event);
}

void FaceWindow::paintEvent(QPaintEvent* event)
{
    const FaceArtwork& art = Artwork();
    const QRegion& region = event->region();
    QPainter p(this);
    // The face picture holds every key released (their pictures are its own
    // pixels): only the parts that need it are copied.
    const QPixmap& face = art.Picture(kFacePicture);
    const qreal ratio = face.devicePixelRatio();
    for (const QRect& r : region)
        p.drawPixmap(r, face, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
    if (keyHeld_ && pressedKey_ != 0) {
        const FaceKey& k = FaceKeyOf(pressedKey_);
        if (region.intersects(QRect(k.pressAt, k.size)))
            p.drawPixmap(k.pressAt, art.Picture(kFirstPressed + pressedKey_ - 1));
    }
    if (region.intersects(WholeDisplay()))
        PaintDisplay(p, region);
    if (!painted_) {
        painted_ = true;
        // Once the frame is out (it goes to the window system right after
        // this paint).
        QMetaObject::invokeMethod(
            this, [this] { emit firstFramePainted(); }, Qt::QueuedConnection);
        // A second after it, when the window has settled and the user is
        // only starting to look at it.
        QTimer::singleShot(kAfterFirstFrameMs, this, &FaceWindow::AfterFirstFrame);
    }
}

void FaceWindow::DrawLine(QPainter& p, QPoint at, const QString& text, const QColor& ink)
{
    for (int c = 0; c < text.size(); ++c) {
        if (text[c] == QLatin1Char(' '))
            continue;
        glyphs_->Draw(p, QPointF(at.x() + kCellWidth * c, at.y() + kBaseline), text[c], ink);
    }
}

void FaceWindow::PaintDisplay(QPainter& p, const QRegion& region)
{
    // What a line's glyphs, bar and cursor may cover, a little beyond its cell.
    auto reaches = [&region](QPoint at) { return region.intersects(QRect(at - QPoint(1, 3), QSize(131, 20))); };
    const FaceArtwork& art = *artwork_;
    const Simulator& shown = Displayed();
    const LcdScreen& screen = shown.Screen();
    const FormEntryState& entry = shown.Entry();
    const bool inForm = shown.State() == SimState::FormEntry;

    if (inForm)
        p.drawPixmap(CursorCellAt(entry.cursorCol, entry.cursorRow), art.Picture(kCursorPicture));
    if (screen.alphaMode)
        p.drawPixmap(kAlphaIndicatorAt, art.Picture(kAlphaOnPicture));

    for (int i = 0; i < LcdScreen::kLines; ++i) {
        if (!reaches(TextLineAt(i, screen.largePitch)))
            continue;
        QString text = codec_.ToQt(screen.Line(i));
        // A pending letter takes the cursor cell over whatever stands there.
        if (inForm && entry.letterPending && i == entry.cursorRow && entry.cursorCol >= 0 &&
            entry.cursorCol < text.size())
            text[entry.cursorCol] = QLatin1Char(' ');
        const bool highlighted = i + 1 == screen.highlightLine;
        if (highlighted)
            p.drawPixmap(HighlightAt(i, screen.largePitch), art.Picture(kHighlightPicture));
        DrawLine(p, TextLineAt(i, screen.largePitch), text, highlighted ? kHighlightInk : kDisplayInk);
    }

    // A multi-tap letter waits on the cursor cell until it is committed.
    if (inForm && entry.letterPending) {
        const QPoint cell = CursorCellAt(entry.cursorCol, entry.cursorRow);
        DrawLine(p, cell - QPoint(0, 1), codec_.ToQt(std::string_view(&entry.pendingLetter, 1)), kDisplayInk);
    }

    if (shown.State() == SimState::MainMenu && !shown.ClockLine().empty() && reaches(kClockAt)) {
        p.drawPixmap(kClockAt, art.Picture(kStripPicture));
        DrawLine(p, kClockAt, codec_.ToQt(shown.ClockLine()), kDisplayInk);
    }
}

}  // namespace kestrin
