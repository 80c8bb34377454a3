#include "search/search.h"

#include "ui/application.h"

namespace {

ui::FormStyle searchStyle()
{
    return {.clientSize = {640, 251}, .alwaysOnTop = true, .seesKeysFirst = true};
}

}  // namespace

Tsearchf::Tsearchf(ui::Application& app, const content::Catalogue& catalogue, const content::WorkingDir& workdir)
    : ui::Form(app, searchStyle()), catalogue_(catalogue), workdir_(workdir)
{
    setPicture(catalogue, "search");
    Label1 = new ui::HotArea(this, {610, 7, 25, 20}, QStringLiteral("إغلاق"));
    Label2 = new ui::HotArea(this, {583, 6, 29, 25}, QStringLiteral("تصغير"));
    Label4 = new ui::HotArea(this, {360, 24, 65, 33}, QStringLiteral("ابحث"));
    Label1->onClick([this] { Label1Click(); });
    Label2->onClick([this] { Label2Click(); });
}

void Tsearchf::Label1Click()
{
    closeForm();
}

void Tsearchf::Label2Click()
{
    app().minimize();
}
