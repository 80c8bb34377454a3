// The program: the application object and its five windows. The splash is made first and alone,
// so that it is on the screen as early as can be; once it has been painted the other windows are
// made in order, and any window asked for before then is made at once.
#pragma once

#include <memory>

#include <QSocketNotifier>

#include "app/forms.h"
#include "content/catalogue.h"
#include "content/runningcopy.h"
#include "content/workdir.h"
#include "ui/application.h"

class Program : public Forms {
public:
    // Needs a QApplication. Makes the splash; the windows unpack sections and pages into `workdir`.
    Program(const content::Catalogue& catalogue, const content::WorkingDir& workdir);
    ~Program();

    int run() { return app_.run(); }
    // Brings this copy to the front whenever a later one asks through `copy`.
    void answerLaterCopies(const content::RunningCopy& copy);

    ui::Application& app() { return app_; }
    Forms& forms() { return *this; }

    Tsplashf& splashf() override { return *splash_; }
    Tmainf& mainf() override;
    Tbookf& bookf() override;
    Tsearchf& searchf() override;
    Thtmlf& htmlf() override;

private:
    void splashPainted();

    const content::Catalogue& catalogue_;
    const content::WorkingDir workdir_;
    ui::Application app_;
    std::unique_ptr<Tsplashf> splash_;
    std::unique_ptr<Tmainf> main_;
    std::unique_ptr<Tbookf> book_;
    std::unique_ptr<Tsearchf> search_;
    std::unique_ptr<Thtmlf> html_;
    std::unique_ptr<QSocketNotifier> laterCopies_;
};
