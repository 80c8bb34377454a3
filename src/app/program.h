// The program: the application object and its five windows, created in order.
#pragma once

#include <memory>

#include "app/forms.h"
#include "content/catalogue.h"
#include "content/workdir.h"
#include "ui/application.h"

class Program {
public:
    // Needs a QApplication. Creates splash, main menu, book, search and page windows.
    // The windows unpack sections and pages into `workdir`.
    Program(const content::Catalogue& catalogue, const content::WorkingDir& workdir);
    ~Program();

    int run() { return app_.run(); }

    ui::Application& app() { return app_; }
    Forms& forms() { return forms_; }

private:
    ui::Application app_;
    Forms forms_;
    std::unique_ptr<Tsplashf> splash_;
    std::unique_ptr<Tmainf> main_;
    std::unique_ptr<Tbookf> book_;
    std::unique_ptr<Tsearchf> search_;
    std::unique_ptr<Thtmlf> html_;
};
