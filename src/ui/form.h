// A skinned window: frameless, black, its picture `Image1` at (0, 0) beneath every control.
// Closing hides it and raises the close notification; showModal() disables the windows that are
// enabled when it starts and runs a nested loop until this one is hidden.
// On a desktop every window but the main one is transient for the window below it, and each
// tells the window manager its title and its fixed size.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include <QEventLoop>
#include <QFont>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include "ui/picture.h"

namespace ui {

class Application;

// The font every window and its controls are laid out in.
QFont windowFont();

// A window's picture: its JPEG at the natural size and the same drawing at twice that size for
// dense screens, empty where there is none. The bytes must outlive the window.
struct WindowPicture {
    std::string_view name;  // as an error names it; the sharp one is "NAME@2x"
    std::span<const unsigned char> natural;
    std::span<const unsigned char> sharp;
};

struct FormStyle {
    QSize clientSize;                 // as laid out, before any forced size
    std::optional<QSize> forcedSize;  // set on every showing, before centring
    bool alwaysOnTop = false;
    bool seesKeysFirst = false;   // key presses reach FormKeyDown before the focused control;
                                  // otherwise only the keys no control takes reach it
    bool stretchPicture = false;  // the picture fills the window instead of its natural size
    bool rightToLeft = false;
    QString title;  // for the task switcher and screen readers
};

class Form : public QWidget {
    Q_OBJECT
public:
    Form(Application& app, const FormStyle& style);
    ~Form() override;

    // A broken picture throws kitab::Error naming it.
    void setPicture(const WindowPicture& picture);

    // Showing: a hidden window becomes visible; one already shown comes to the top as a
    // new showing, its on-show steps run again.
    void show();
    void showModal();
    bool isShowingModal() const { return modalLoop_ != nullptr; }
    // Raises FormClose, then hides the window; the window and its controls stay for the next showing.
    void closeForm();

    Application& app() const { return app_; }

    Picture* Image1;

protected:
    virtual void FormShow() {}
    virtual void FormClose() {}
    virtual void FormKeyDown(int /*key*/, Qt::KeyboardModifiers /*modifiers*/) {}

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void centreOnScreen();
    void tieToWindowBelow();
    void untieWindowsAbove();
    void noticeRestoreOnScreen();

    Application& app_;
    FormStyle style_;
    bool shownBefore_ = false;
    bool closing_ = false;
    bool offScreenWhileMinimized_ = false;
    QEventLoop* modalLoop_ = nullptr;
};

}  // namespace ui
