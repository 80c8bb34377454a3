// The search window: every occurrence of a term in the whole book, one line each, and opening
// a line at its place in the book window.
#pragma once

#include "content/catalogue.h"
#include "content/workdir.h"
#include "ui/form.h"
#include "ui/hotarea.h"

class Tsearchf : public ui::Form {
    Q_OBJECT
public:
    Tsearchf(ui::Application& app, const content::Catalogue& catalogue, const content::WorkingDir& workdir);

    ui::HotArea* Label1;  // close button
    ui::HotArea* Label2;  // minimise button
    ui::HotArea* Label4;  // search button

private:
    void Label1Click();
    void Label2Click();

    const content::Catalogue& catalogue_;
    const content::WorkingDir workdir_;
};
