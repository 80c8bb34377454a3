// The page window: one of the three information pages in a web view.
#pragma once

#include "content/catalogue.h"
#include "ui/form.h"
#include "ui/hotarea.h"

class Thtmlf : public ui::Form {
    Q_OBJECT
public:
    Thtmlf(ui::Application& app, const content::Catalogue& catalogue);

    ui::HotArea* Label1;  // close button
    ui::HotArea* Label2;  // minimise button
    ui::HotArea* Label3;  // back caption

private:
    void Label1Click();
    void Label2Click();
};
