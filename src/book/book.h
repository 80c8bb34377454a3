// The book window: the section list above, the section's rich text below, and the find, copy
// and print tools.
#pragma once

#include "content/catalogue.h"
#include "content/workdir.h"
#include "ui/form.h"
#include "ui/hotarea.h"

class Tbookf : public ui::Form {
    Q_OBJECT
public:
    Tbookf(ui::Application& app, const content::Catalogue& catalogue, const content::WorkingDir& workdir);

    ui::HotArea* Label1;  // close button
    ui::HotArea* Label2;  // minimise button
    ui::HotArea* Label3;  // back caption
    ui::HotArea* Label4;  // find button
    ui::HotArea* Label5;  // print caption

private:
    void Label1Click();
    void Label2Click();

    const content::Catalogue& catalogue_;
    const content::WorkingDir workdir_;
};
