#include "app/program.h"

#include <exception>

#include "app/firstpaint.h"
#include "app/main.h"
#include "app/skin.h"
#include "app/splash.h"
#include "book/book.h"
#include "html/html.h"
#include "search/search.h"

Program::Program(const content::Catalogue& catalogue, const content::WorkingDir& workdir)
    : catalogue_(catalogue), workdir_(workdir)
{
    // The first window made is the main window; the order is the one every window relies on.
    splash_ = std::make_unique<Tsplashf>(app_, catalogue, forms());
    afterFirstPaint(*splash_->Image1, [this] { splashPainted(); });
}

Program::~Program() = default;

// Each window asked for makes the ones before it first, so that whichever is asked for first they
// are made, and registered with the application, in the program's one order.
Tmainf& Program::mainf()
{
    if (!main_)
        main_ = std::make_unique<Tmainf>(app_, catalogue_, forms());
    return *main_;
}

Tbookf& Program::bookf()
{
    if (!book_) {
        mainf();
        book_ = std::make_unique<Tbookf>(app_, catalogue_, workdir_);
    }
    return *book_;
}

Tsearchf& Program::searchf()
{
    if (!search_) {
        Tbookf& book = bookf();
        search_ = std::make_unique<Tsearchf>(app_, catalogue_, workdir_, book);
        book.readHitFrom(&search_->currentHit);
    }
    return *search_;
}

Thtmlf& Program::htmlf()
{
    if (!html_) {
        searchf();
        html_ = std::make_unique<Thtmlf>(app_, catalogue_, workdir_);
    }
    return *html_;
}

void Program::answerLaterCopies(const content::RunningCopy& copy)
{
    if (copy.listener() < 0)
        return;
    laterCopies_ = std::make_unique<QSocketNotifier>(copy.listener(), QSocketNotifier::Read);
    QObject::connect(laterCopies_.get(), &QSocketNotifier::activated, laterCopies_.get(),
                     [this, &copy] { ui::guard([&] { copy.answer([this] { app_.comeForward(); }); }); });
}

void Program::splashPainted()
{
    // Once the splash is up: decoding the icon's large picture costs the start about as much as
    // decoding the splash, and a window shown without its icon gets it a moment later.
    // Timed start-ups are told of the paint first: the splash is on the screen before the icon
    // is decoded, and the icon is still decoded, so the run does what a reader's start does.
    const bool quitting = quitOnFirstPaintAsked();
    if (quitting)
        reportPainted();
    skin::applyIcon(catalogue_);
    if (quitting) {
        app_.terminate();
        return;
    }
    try {
        htmlf();  // and every window before it
    } catch (const std::exception& e) {
        // A window that cannot be made (a broken picture) leaves nothing to run.
        ui::showError(QString::fromUtf8(e.what()));
        app_.terminate(1);
    }
}
