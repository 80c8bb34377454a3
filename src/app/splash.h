// The splash window: shown at start for three seconds before the main menu, and again for one
// and a half seconds as the farewell before the program ends.
#pragma once

#include "app/forms.h"
#include "content/catalogue.h"
#include "ui/form.h"
#include "ui/timer.h"

class Tsplashf : public ui::Form {
    Q_OBJECT
public:
    Tsplashf(ui::Application& app, const content::Catalogue& catalogue, Forms& forms);

    ui::Timer Timer1;  // the start delay
    ui::Timer Timer2;  // the farewell delay
    bool closing = false;

protected:
    void FormShow() override;

private:
    void Timer1Timer();
    void Timer2Timer();
    void Image1Click();

    Forms& forms_;
};
