#include "app/splash.h"

#include "app/main.h"
#include "app/skin.h"
#include "ui/application.h"
#include "ui/bind.h"

Tsplashf::Tsplashf(ui::Application& app, const content::Catalogue& catalogue, Forms& forms)
    : ui::Form(app, skin::splashStyle()), Timer1(3000, [this] { Timer1Timer(); }),
      Timer2(1500, [this] { Timer2Timer(); }), forms_(forms)
{
    setPicture({.name = "splash",
                .natural = catalogue.find("jpg", "splash").bytes(),
                .sharp = catalogue.sharpPicture("splash")});
    ui::bindEvent(Image1, &ui::Picture::clicked, this, [this] { Image1Click(); });
}

void Tsplashf::FormShow()
{
    closing = false;
    Timer1.setEnabled(true);
}

void Tsplashf::Timer1Timer()
{
    // The menu's own timer hides the splash once the menu is up, and stops this one.
    forms_.mainf().Timer1.setEnabled(true);
    forms_.mainf().showModal();
}

void Tsplashf::Timer2Timer()
{
    Timer2.setEnabled(false);
    app().terminate();
}

void Tsplashf::Image1Click()
{
    if (closing) {
        app().terminate();
        return;
    }
    // On this path the splash stays shown, covered by the larger menu centred on the same point.
    Timer1.setEnabled(false);
    forms_.mainf().showModal();
}
