#include "html/html.h"

#include <filesystem>
#include <system_error>

#include "content/unpack.h"
#include "ui/application.h"

namespace {

ui::FormStyle pageStyle()
{
    return {.clientSize = {792, 566},
            .forcedSize = QSize(800, 600),
            .alwaysOnTop = true,
            .stretchPicture = true,
            .rightToLeft = true,
            .title = QStringLiteral("صفحة معلومات")};
}

}  // namespace

Thtmlf::Thtmlf(ui::Application& app, const content::Catalogue& catalogue, const content::WorkingDir& workdir)
    : ui::Form(app, pageStyle()), catalogue_(catalogue), workdir_(workdir)
{
    setPicture(catalogue, "page");
    // Created first of the controls: the only one that takes focus, so first in the tab order.
    WebBrowser1 = new ui::WebView(this);
    WebBrowser1->setGeometry(47, 66, 706, 481);
    Label1 = new ui::HotArea(this, {761, 4, 33, 29}, QStringLiteral("إغلاق"));
    Label2 = new ui::HotArea(this, {727, 4, 33, 28}, QStringLiteral("تصغير"));
    Label3 = new ui::HotArea(this, {700, 565, 57, 28}, QStringLiteral("عودة"));
    Label1->onClick([this] { Label1Click(); });
    Label2->onClick([this] { Label2Click(); });
    Label3->onClick([this] { Label1Click(); });
}

void Thtmlf::showPage(int page)
{
    content::unpackPage(catalogue_, workdir_, page);
    const std::filesystem::path file = workdir_.pageFile(page);
    WebBrowser1->navigate(QString::fromStdU16String(file.u16string()));
    showModal();
    std::error_code ignored;  // a file that will not go is overwritten by the next showing
    std::filesystem::remove(file, ignored);
}

void Thtmlf::Label1Click()
{
    closeForm();
}

void Thtmlf::Label2Click()
{
    app().minimize();
}
