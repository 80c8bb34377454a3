#include "book/book.h"

#include "ui/application.h"

namespace {

ui::FormStyle bookStyle()
{
    return {.clientSize = {792, 603}, .forcedSize = QSize(800, 600), .alwaysOnTop = true, .seesKeysFirst = true};
}

}  // namespace

Tbookf::Tbookf(ui::Application& app, const content::Catalogue& catalogue, const content::WorkingDir& workdir)
    : ui::Form(app, bookStyle()), catalogue_(catalogue), workdir_(workdir)
{
    setPicture(catalogue, "book");
    Label1 = new ui::HotArea(this, {761, 4, 33, 28}, QStringLiteral("إغلاق"));
    Label2 = new ui::HotArea(this, {727, 4, 33, 28}, QStringLiteral("تصغير"));
    Label3 = new ui::HotArea(this, {710, 565, 65, 28}, QStringLiteral("عودة"));
    Label4 = new ui::HotArea(this, {720, 192, 73, 33}, QStringLiteral("ابحث"));
    Label5 = new ui::HotArea(this, {32, 555, 80, 28}, QStringLiteral("طباعة"));
    Label1->onClick([this] { Label1Click(); });
    Label2->onClick([this] { Label2Click(); });
    Label3->onClick([this] { Label1Click(); });
}

void Tbookf::Label1Click()
{
    closeForm();
}

void Tbookf::Label2Click()
{
    app().minimize();
}
