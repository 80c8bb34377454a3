#include "ui/form.h"

#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include "ui/accessible_hotarea.h"
#include "ui/application.h"
#include "ui/x11.h"

namespace ui {

// The windows were laid out in "MS Sans Serif" 8 points, 11 pixels high: the desktop's sans face
// at that pixel size keeps the same proportions.
QFont windowFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(11);
    return font;
}

Form::Form(Application& app, const FormStyle& style) : QWidget(nullptr), app_(app), style_(style)
{
    describeHotAreasToAssistiveTechnology();
    // Only a dialog is made transient for another window; that keeps a secondary window above
    // the one below it and off the task bar.
    const bool secondary = app.mainForm() != nullptr;
    Qt::WindowFlags flags = (secondary ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint;
    if (style.alwaysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(style.title.isEmpty() ? applicationTitle() : style.title);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setFont(windowFont());
    if (style.rightToLeft)
        setLayoutDirection(Qt::RightToLeft);
    // Fixed, so that the window manager offers neither maximise nor resize.
    setFixedSize(style.clientSize);

    Image1 = new Picture(this);
    Image1->move(0, 0);
    Image1->lower();
    if (style.stretchPicture) {
        Image1->setStretched(true);
        Image1->resize(style.forcedSize.value_or(style.clientSize));
    }

    app_.add(this);
}

Form::~Form()
{
    app_.remove(this);
}

void Form::setPicture(const WindowPicture& picture)
{
    Image1->setImage(decodeJpeg(picture.natural, picture.name));
    Image1->setSharpImage(picture.sharp, std::string(picture.name) + "@2x");
    Image1->lower();
}

void Form::show()
{
    if (!isVisible()) {
        QWidget::show();
        return;
    }
    app_.bringToFront(this);
    guard([this] { FormShow(); });
    raise();
    activateWindow();
}

void Form::showModal()
{
    // Only the windows enabled now are disabled, so a window shown later without a modal call
    // (the book window over the search window) still takes input.
    QList<QPointer<QWidget>> disabled;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && window->isEnabled()) {
            window->setEnabled(false);
            disabled.append(window);
        }
    }
    QEventLoop loop;
    modalLoop_ = &loop;
    show();
    raise();
    activateWindow();
    if (!isHidden())
        loop.exec();
    modalLoop_ = nullptr;
    for (const QPointer<QWidget>& window : disabled) {
        if (window)
            window->setEnabled(true);
    }
}

void Form::closeForm()
{
    if (isHidden() || closing_)
        return;
    closing_ = true;
    guard([this] { FormClose(); });
    hide();
    closing_ = false;
}

void Form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;  // restored from the task bar: not a new showing
    tieToWindowBelow();
    app_.bringToFront(this);
    // The window manager then keeps a modal window above the one below and sends it the focus
    // that window gets.
    if (windowHandle())
        x11::prepareMapping(*windowHandle(), isShowingModal());
    // Every key reaches the native window once, before it goes to the focused control; and the
    // native window tells when the window manager takes it off the screen or puts it back.
    if (windowHandle())
        windowHandle()->installEventFilter(this);
    guard([this] { FormShow(); });
    if (style_.forcedSize)
        setFixedSize(*style_.forcedSize);
    if (!shownBefore_) {
        shownBefore_ = true;
        centreOnScreen();
    }
}

void Form::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;  // minimised
    untieWindowsAbove();
    app_.withdraw(this);
    if (modalLoop_)
        modalLoop_->quit();
}

void Form::closeEvent(QCloseEvent* event)
{
    // The window manager's close does what our close areas do; the window object stays. A window
    // that a modal one has disabled takes no close, as it takes no click.
    event->ignore();
    if (!isEnabled())
        return;
    closeForm();
    // The first window made is the main window: closing it ends the program.
    if (app_.mainForm() == this)
        app_.terminate();
}

void Form::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        app_.activated(this);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if ((change->oldState() & Qt::WindowMinimized) && !isMinimized())
        app_.restore();
    else if (isMinimized() && !app_.minimized())
        app_.minimize();  // minimised by the window manager: all windows go together
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != windowHandle())
        return false;
    if (event->type() == QEvent::Expose)
        noticeRestoreOnScreen();
    if (event->type() != QEvent::KeyPress || !style_.seesKeysFirst || !isEnabled())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    guard([&] { FormKeyDown(key->key(), key->modifiers()); });
    return false;
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // Hot areas never take the focus, so a window's keys would otherwise be lost: the keys its
    // controls leave come here. A window that sees keys first has had them already.
    if (style_.seesKeysFirst) {
        QWidget::keyPressEvent(event);
        return;
    }
    guard([&] { FormKeyDown(event->key(), event->modifiers()); });
}

// Qt can miss the window manager's restore of a window it minimised, when the window comes back
// before Qt has heard that it went: the window is on the screen again while Qt still counts it,
// and so the whole program, minimised. A window taken off the screen while minimised and put
// back on it is restored, whatever Qt heard.
void Form::noticeRestoreOnScreen()
{
    if (!windowHandle()->isExposed()) {
        offScreenWhileMinimized_ = isMinimized();
        return;
    }
    if (std::exchange(offScreenWhileMinimized_, false) && isMinimized())
        showNormal();
}

void Form::tieToWindowBelow()
{
    QWindow* window = windowHandle();
    if (!window || app_.mainForm() == this)
        return;
    Form* below = app_.topForm();
    window->setTransientParent(below && below != this ? below->windowHandle() : nullptr);
}

// The windows shown over this one are tied to the window below it from now on, so that no
// window is ever tied, through others, to itself.
void Form::untieWindowsAbove()
{
    QWindow* window = windowHandle();
    if (!window)
        return;
    for (Form* form : app_.forms()) {
        if (form != this && form->windowHandle() && form->windowHandle()->transientParent() == window)
            form->windowHandle()->setTransientParent(window->transientParent());
    }
}

void Form::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace ui
